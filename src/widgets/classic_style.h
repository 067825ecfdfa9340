#pragma once

class QStyle;

// The classic look of Windows ("Windows" of Qt's styles), drawn as Qt draws it, but with the
// scroll bars' page areas filled in bands. Qt fills a patterned area taller than 95 rows on
// the threads of its pool, and the first frame of the window would wait while that pool's
// threads are started; in bands, the window's thread fills it at once, to the same pixels.
// The caller owns the style.
QStyle* CreateClassicStyle();
