# Headless runs see the services as a player would. From a fresh install,
# the default start-up in three runs: the configuration step ends in time,
# the mediation implementation is picked and the log is the same every time
# (time stamps and the install id aside). Then the autoplay bot plays a few
# runs: the advert pacing follows game time, so an interstitial is shown at
# every finish (the runs are longer than the interval between shows).
# The emulator of a cross build, if any ("|" stands for ";").
string(REPLACE "|" ";" EMULATOR "${EMULATOR}")
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
set(first "")
foreach(run 1 2 3)
  execute_process(
    COMMAND ${EMULATOR} ${ZOLVEY} --headless --frames 900 --data-dir ${WORK}/data${run}
    OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc TIMEOUT 120)
  file(WRITE ${WORK}/log${run}.txt "${out}")
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "zolvey exited with ${rc}: ${err}")
  endif()
  foreach(line "LogSimpleEvent ns_config_success" "[ads] InitializeSdk")
    string(FIND "${out}" "${line}" at)
    if(at EQUAL -1)
      message(FATAL_ERROR "run ${run}: the log lacks \"${line}\" (see ${WORK}/log${run}.txt)")
    endif()
  endforeach()
  string(REGEX REPLACE "\"install_id\":\"[^\"]*\"" "\"install_id\":X" out "${out}")
  string(REGEX REPLACE "\"time\":[0-9]+" "\"time\":T" out "${out}")
  string(REGEX REPLACE "\"ping_id\":\"[0-9a-f]+\"" "\"ping_id\":P" out "${out}")
  string(REGEX REPLACE "last fetch time [0-9: -]+" "last fetch time T" out "${out}")
  string(REGEX REPLACE "curtime=[0-9]+ ,session_start_time=[0-9]+" "curtime=T" out "${out}")
  if(run EQUAL 1)
    set(first "${out}")
  elseif(NOT out STREQUAL first)
    message(FATAL_ERROR "run ${run} logged differently from run 1 (see ${WORK}/log1.txt, log${run}.txt)")
  endif()
endforeach()

execute_process(
  COMMAND ${EMULATOR} ${ZOLVEY} --headless --autoplay --frames 30000 --data-dir ${WORK}/play
  OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc TIMEOUT 500)
file(WRITE ${WORK}/play.txt "${out}")
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "zolvey exited with ${rc}: ${err}")
endif()
# A runner that crosses the finish again while the advert is up (it bounced
# back off a key) asks again in the same run, seconds of game time later;
# the facade shows one. Finishes within 10 s of the one before are one run.
string(REGEX MATCHALL "OnGameFinished\n[^\n]*ShowInterstitial[^\n]*\ncurtime=[0-9]+" asks "${out}")
set(finishes "")
set(last -100)
foreach(ask ${asks})
  string(REGEX MATCH "[0-9]+$" now "${ask}")
  math(EXPR gap "${now} - ${last}")
  if(gap GREATER 10)
    list(APPEND finishes ${now})
  endif()
  set(last ${now})
endforeach()
string(REGEX MATCHALL "ns_ad_impression key=format, val=interstitial" shows "${out}")
list(LENGTH finishes nfinishes)
list(LENGTH shows nshows)
if(nfinishes LESS 2 OR NOT nshows EQUAL nfinishes)
  message(FATAL_ERROR "${nfinishes} finishes but ${nshows} interstitials shown (see ${WORK}/play.txt)")
endif()
message(STATUS "3 identical start-up logs; ${nfinishes} finishes, ${nshows} interstitials")
