# The reliability harness: the replay gate over tests/replays and the monkey soak of the
# mode scenes. Both are programs (run by scripts/rerecord and scripts/soak) and ctest tests.
add_library(forge_harness STATIC
  ${CMAKE_CURRENT_LIST_DIR}/StateDigest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/HashLog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SceneRun.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ReplayGate.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Monkey.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Soak.cpp)
target_include_directories(forge_harness PUBLIC ${CMAKE_SOURCE_DIR} ${CMAKE_CURRENT_LIST_DIR}/..)
target_link_libraries(forge_harness PUBLIC tapforge::game forge::platform)

add_executable(replay_gate ${CMAKE_CURRENT_LIST_DIR}/replay_gate.cpp)
target_link_libraries(replay_gate PRIVATE forge_harness)
target_compile_definitions(replay_gate PRIVATE FORGE_CONTENT_DIR="${FORGE_CONTENT_DIR}")

# One test per recording, named after it: replay:squad/win1.
file(GLOB_RECURSE forge_recordings CONFIGURE_DEPENDS "${CMAKE_CURRENT_LIST_DIR}/../replays/*.rec")
foreach(rec IN LISTS forge_recordings)
  file(RELATIVE_PATH name "${CMAKE_CURRENT_LIST_DIR}/../replays" "${rec}")
  string(REGEX REPLACE "\\.rec$" "" name "${name}")
  add_test(NAME "replay:${name}" COMMAND replay_gate check "${rec}")
  set_tests_properties("replay:${name}" PROPERTIES TIMEOUT 600)
endforeach()

add_executable(soak ${CMAKE_CURRENT_LIST_DIR}/soak.cpp)
target_link_libraries(soak PRIVATE forge_harness)
target_compile_definitions(soak PRIVATE FORGE_CONTENT_DIR="${FORGE_CONTENT_DIR}")

# Every submission soaks each mode scene for 20 000 frames (scripts/soak runs it long).
set(FORGE_SOAK_FRAMES 20000 CACHE STRING "frames per scene of the monkey soak run by ctest")
foreach(scene IN ITEMS squad stack runner)
  add_test(NAME "soak:${scene}" COMMAND soak --frames ${FORGE_SOAK_FRAMES} --save "${CMAKE_CURRENT_BINARY_DIR}" ${scene})
  set_tests_properties("soak:${scene}" PROPERTIES TIMEOUT 1200)
endforeach()
