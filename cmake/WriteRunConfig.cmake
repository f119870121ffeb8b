# Writes run/Tarnsel.ini for the engine's working folder so that TbPath names
# the generated tables (relative to run/) before the engine's first start.
# A file the engine wrote with its defaults (TbPath D:\chess\egtb) gets the
# table folder; any other existing file is the user's and stays as it is.
# Called as: cmake -DINI=<run>/Tarnsel.ini -P WriteRunConfig.cmake
set(TABLES_LINE "TbPath            tb")
if(NOT EXISTS "${INI}")
  file(WRITE "${INI}" "BookLearn         TRUE\nExtraPlySearch    3\n${TABLES_LINE}\nTbCache           32\nHash              16\n")
  message(STATUS "Wrote ${INI} (TbPath tb)")
else()
  file(READ "${INI}" text)
  string(FIND "${text}" "TbPath            D:\\chess\\egtb" at)
  if(NOT at EQUAL -1)
    string(REPLACE "TbPath            D:\\chess\\egtb" "${TABLES_LINE}" text "${text}")
    file(WRITE "${INI}" "${text}")
    message(STATUS "Pointed TbPath of ${INI} at tb")
  endif()
endif()
