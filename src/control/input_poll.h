// Non-blocking look at standard input while the engine searches.
#pragma once

#include "search/search_driver.h"  // InputAvailable, CheckInput


// True when the next word waiting is "quit" or the input has ended (left
// unread, for the command loop): the benchmark stops for it.
bool QuitWaiting();
