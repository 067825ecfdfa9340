// Preloaded into a process (LD_PRELOAD), and so into every process it starts, this makes every
// file system look like one that cannot lock files: each flock fails with the error that
// QUORLIN_TEST_FLOCK_ERROR names, ENOLCK (as NFS gives without its lock service) by default, or
// EOPNOTSUPP. No file system a test can mount here fails so where drive C's lock is taken (an
// flock of a folder, which Linux keeps in memory for every local and network file system).

#include <cerrno>
#include <cstdlib>
#include <cstring>

extern "C" int flock(int, int)
{
    const char* named = std::getenv("QUORLIN_TEST_FLOCK_ERROR");
    errno = named && std::strcmp(named, "EOPNOTSUPP") == 0 ? EOPNOTSUPP : ENOLCK;
    return -1;
}
