// The one way into a search: the limits a protocol filled become the running
// search's, and the engine control's clock and modes follow them while it runs.
#include "control/start_search.h"

#include "control/control_state.h"
#include "control/timeman.h"
#include "eval/evaluate.h"
#include "frontend/front_end.h"
#include "position/makemove.h"
#include "search/root_search.h"
#include "search/search_threads.h"

namespace {

// The running search has reported the mate its limits ask for.
bool mateFound = false;

}  // namespace

Move StartSearch(const SearchLimits& limits) {
    searchLimits = limits;
    mateFound = false;
    if (limits.clockGiven) {
        control.timeLeft = limits.clock;
        control.levelIncrement = limits.increment;
        control.levelMovesPerPeriod = limits.movesToGo;
        control.movesLeftInPeriod = limits.movesToGo;
    }
    control.timePerMove = limits.moveTime;
    if (limits.fixedTime) control.timeLeft = limits.clock;
    // The modes the clock and the input polls ask about, for this search only.
    const bool analyzing = control.analyzeMode;
    control.analyzeMode = limits.infinite;
    control.fixedTime = limits.fixedTime;
    control.ponderSearch = limits.ponder;

    AllocateTime();
    if (limits.announce) frontEnd.thinkingStarts(Evaluate(pos.sideToMove, -MateScore, MateScore));
    // Chosen once, here: the helpers search with the same routines.
    SelectMakeRoutines();
    const Move move = ForSideToMove(SearchRootWhite, SearchRootBlack)();

    control.ponderSearch = false;
    control.fixedTime = false;
    control.analyzeMode = analyzing;
    // Between searches the defaults: a root searched on its own (a test, a
    // tool) inherits nothing of the last search's limits.
    searchLimits = SearchLimits{};
    return move;
}

bool SearchLimitsReached() {
    return mateFound || (searchLimits.nodes > 0 && SearchNodesAllThreads() >= searchLimits.nodes);
}

SearchReport CurrentSearchReport() {
    SearchReport report = RootReport();
    report.centiseconds = ElapsedCentiseconds();
    return report;
}

void ReportLine(const SearchReport& line) {
    SearchReport report = line;
    report.centiseconds = ElapsedCentiseconds();
    frontEnd.bestLine(report);
    // A mate asked for ends the search on line 1's exact score: a bound only
    // says the mate may be there.
    const int32_t score = report.score;
    if (searchLimits.mate > 0 && report.lineNumber <= 1 && report.bound == ReportBound::Exact &&
        score > MateBandTop && (MateScore - score + 1) / 2 <= searchLimits.mate)
        mateFound = true;
}
