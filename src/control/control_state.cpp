#include "control/control_state.h"

ControlState control;
