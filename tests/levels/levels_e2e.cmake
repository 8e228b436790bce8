# Plays the level game headless with its autoplay bot from the start scene
# and checks that it completes levels one after another, each with a payout:
# the coin flights end ("Finished"), the coin total the HUD shows at each
# completed level grows by at least the smallest bonus cube, the stored
# "Coinscount" holds it and the stored "level" has advanced.
# The emulator of a cross build, if any ("|" stands for ";").
string(REPLACE "|" ";" EMULATOR "${EMULATOR}")
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
execute_process(
  COMMAND ${EMULATOR} ${ZOLVEY} --headless --list levels --autoplay --seconds 150 --seed ${SEED} --data-dir ${WORK}/data
  OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc TIMEOUT 500)
file(WRITE ${WORK}/log.txt "${out}")
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "zolvey exited with ${rc}: ${err}")
endif()
string(REGEX MATCHALL "\nFinished" finished "\n${out}")
list(LENGTH finished flights)
string(REGEX MATCHALL "coins shown [0-9]+" shown "${out}")
list(LENGTH shown completed)
if(completed LESS 3 OR flights LESS 3)
  message(FATAL_ERROR "only ${completed} levels completed and ${flights} coin flights (see ${WORK}/log.txt)")
endif()
set(last 0)
foreach(entry ${shown})
  string(REGEX REPLACE "coins shown " "" coins "${entry}")
  math(EXPR least "${last} + 10")
  if(coins LESS least)
    message(FATAL_ERROR "a completed level showed ${coins} coins after ${last}: no payout (see ${WORK}/log.txt)")
  endif()
  set(last ${coins})
endforeach()
foreach(key Coinscount level)
  execute_process(COMMAND sqlite3 ${WORK}/data/settings.db "SELECT value FROM prefs WHERE key = '${key}';"
    OUTPUT_VARIABLE value OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE src)
  if(NOT src EQUAL 0 OR value STREQUAL "")
    message(FATAL_ERROR "no stored ${key} after the run")
  endif()
  set(stored_${key} ${value})
endforeach()
if(stored_Coinscount LESS last)
  message(FATAL_ERROR "stored Coinscount ${stored_Coinscount} is below the ${last} the HUD showed")
endif()
math(EXPR expected_level "1 + ${completed}")
if(stored_level LESS expected_level)
  math(EXPR expected_level "${completed}")  # the last NEXT may not have been pressed yet
  if(stored_level LESS expected_level)
    message(FATAL_ERROR "stored level ${stored_level} after ${completed} completed levels")
  endif()
endif()
message(STATUS "seed ${SEED}: ${completed} levels, ${flights} flights, coins ${stored_Coinscount}, level ${stored_level}")
