// Non-blocking look at standard input while the engine searches.
#pragma once

#include "search/search_driver.h"  // InputAvailable, CheckInput

