// The tests that measure time check windows around what the engine should
// spend. Under the sanitizers the engine runs several times slower: there the
// part of a window that its own speed fills (how far it runs past a limit,
// how soon it answers) is this many times wider, and so are the waits for
// its lines. Elsewhere the windows stand as written, and the lower ends of
// the windows nowhere move.
#pragma once

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr int SanitizedSlack = 3;
#else
constexpr int SanitizedSlack = 1;
#endif
