/*
 * Defines the shared control state and answers mode questions from it.
 */
#include "control/control_state.h"

#include "position/engine_driver.h"
#include "search/search_driver.h"

ControlState control;

// RunBenchmark clears postThinking, so its set-ups give false.
bool EchoSetupStrings() { return control.fixedTime && control.postThinking; }

bool FixedTimeSearch() { return control.fixedTime; }

bool AnalysisSearch() { return control.analyzeMode; }

bool MateEndsSearch() { return !control.analyzeMode && !control.ponderSearch; }
