# Properties of single tests. GoogleTest's discovery gives all the tests of a
# program the same properties, and their names are known only once the
# program is built; CTest reads the script written here after the discovered
# tests are declared, and sets these by name.
#
# The tests that measure time run alone (RUN_SERIAL): beside other tests a
# loaded machine would stretch the intervals they check. Named
# program:Suite.Test ("*" for any characters); a name that its program no
# longer has fails the run. The ponder tests send their words while the
# engine is in a given phase of its search, which a loaded machine shifts.
set(TARNSEL_SERIAL_TESTS
  test_control_ponder:PonderOverPipes.*
  test_control_engine_game:EngineClock.MoveNeverRunsPastTheHardLimit
  test_control_engine_game:EngineGame.AnswersAMoveWithTheLinesAnInterfaceReads
  test_control_engine_game:EngineGame.InputStopsTheSearchAndTheEngineMovesAtOnce
  test_control_engine_game:EngineGame.TimePerMoveAndDepthLimit
  test_control_suite_and_bench:SuiteAndBench.BenchPositionSearchesForTheGivenTimeAndPrintsOnlyItsSpeed
  test_control_timeman:TimeManagement.ElapsedTimeIsTakenModulo32Bits
  test_control_timeman:TimeManagement.ClockReadingsAdvanceTogether
  test_control_engine_console:Engine.EndOfInputEndsTheProgramPromptly
  test_control_engine_console:Engine.PerftEndsOnInputAndCountsExactlyOtherwise
  test_windows_engine:WindowsEngine.UninterruptedSearchRunsToItsTimeLimit
  test_windows_engine:WindowsEngine.FailingPipePeekCountsAsInput
  test_windows_engine:WindowsEngine.SearchStoppedByInput
  test_windows_engine:WindowsEngine.ConsoleSearchesStopAtAKeyPress)

get_property(TARNSEL_TEST_PROGRAMS GLOBAL PROPERTY TARNSEL_TEST_PROGRAMS)
if(TARNSEL_TEST_PROGRAMS)
  configure_file(${CMAKE_CURRENT_LIST_DIR}/TestProperties.ctest.in ${CMAKE_BINARY_DIR}/test_properties.cmake @ONLY)
  # After the include files of the discovery, which are added as each program is declared.
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${CMAKE_BINARY_DIR}/test_properties.cmake)
endif()
