# Plays the road game headless with the autoplay bot for about three runs
# (it presses NEXT after each finish) and checks the log and the stored
# record it leaves behind. The road is chaotic physics: the bot does not
# reach a step road in every run, so it gets more than one.
# The emulator of a cross build, if any ("|" stands for ";").
string(REPLACE "|" ";" EMULATOR "${EMULATOR}")
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
execute_process(
  COMMAND ${EMULATOR} ${ZOLVEY} --headless --scene Tandrel --autoplay --frames 27000 --data-dir ${WORK}/data
  OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc TIMEOUT 500)
file(WRITE ${WORK}/log.txt "${out}")
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "zolvey exited with ${rc}: ${err}")
endif()
foreach(line "A perfect jump!" "Drag Step Road" "OnGameFinished")
  string(FIND "${out}" "${line}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the log lacks \"${line}\" (see ${WORK}/log.txt)")
  endif()
endforeach()
string(REGEX MATCH "Autoplay: highest apex ([0-9]+)[.0-9]*, level reached ([0-9]+)" summary "${out}")
if(NOT summary)
  message(FATAL_ERROR "no autoplay summary in the log")
endif()
set(apex ${CMAKE_MATCH_1})
set(level ${CMAKE_MATCH_2})
if(level LESS 1)
  message(FATAL_ERROR "the runner never stood on a step road (level ${level})")
endif()
# The record is stored the moment it is beaten: it must hold this run's best, in whole metres.
execute_process(COMMAND sqlite3 ${WORK}/data/settings.db "SELECT value FROM prefs WHERE key = 'recordhighest';"
  OUTPUT_VARIABLE record OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE src)
if(NOT src EQUAL 0 OR record STREQUAL "")
  message(FATAL_ERROR "no stored record after the run")
endif()
if(record LESS 26 OR record GREATER apex)
  message(FATAL_ERROR "stored record ${record} does not fit the run's apex ${apex}")
endif()
message(STATUS "apex ${apex}, level ${level}, record ${record}")
