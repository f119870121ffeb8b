// The Position recomputed from its board and compared with what make and
// unmake keep up incrementally: the piece lists and their slots, the king
// squares, the men count and material sums, and the three hash keys. Debug
// builds assert it after every make and unmake and at the start of each
// search; release builds never call it.
#pragma once

// 1 when every incrementally kept part agrees with the board, else 0.
int PositionIsConsistent();
