#pragma once

#include "bench_world.h"
#include "report.h"

// Each adds its figures to the report, `runs` timed runs of ours and of the floor apiece,
// taken in turns, after one untimed run of each so that both meet the same warm caches.
namespace bench {

// Fresh processes from spawn to the first whole frame of the window, on program folders
// with 0, 1,000 and 10,000 firmware images, against a bare Qt window with one label;
// and the peak memory of each.
void MeasureStartUp(BenchWorld& world, int runs, Report& report);

// Version buttons added one by one to the open header of a fresh window, 1,000 and 10,000
// of them, and how the time grows between the two.
void MeasureSideBar(BenchWorld& world, int runs, Report& report);

// The flash click's layout of a workspace, against cp of the same files.
void MeasureFlashLayout(BenchWorld& world, int runs, Report& report);

// A flash click on a workspace laid out for the same choice: the proof of its files (their
// SHA-256 read whole) and the tool's start, against sha256sum of the same files.
void MeasurePreparedFlash(BenchWorld& world, int runs, Report& report);

// The backup's tree copy with its progress window, against cp -r.
void MeasureTreeCopy(int runs, Report& report);

// Lookup in, and load of, a 100,000-line address table.
void MeasureAddressTable(BenchWorld& world, int runs, Report& report);

// `quorlin --journal` on journals of 10,000 and 100,000 lines (each half starts, then their
// ends), against cat of the larger one, and how the time grows between the two.
void MeasureJournalTable(BenchWorld& world, int runs, Report& report);

} // namespace bench
