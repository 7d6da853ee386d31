# pumo_add_gtest(target [RUN_SERIAL] source...): a GoogleTest program, run
# natively or, in the Windows build, under Wine through the crosscompiling
# emulator. RUN_SERIAL for tests that need the keyboard focus, the screen or
# a wineserver of their own: ctest then runs them one at a time.
function(pumo_add_gtest target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "RUN_SERIAL" "" "")
  add_executable(${target} ${arg_UNPARSED_ARGUMENTS})
  target_link_libraries(${target} PRIVATE GTest::gtest_main)
  if(WIN32)
    # A console test program; static so that Wine needs no mingw DLL.
    target_link_options(${target} PRIVATE -static)
  endif()
  set(serial)
  if(arg_RUN_SERIAL)
    set(serial RUN_SERIAL TRUE)
  endif()
  gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
                       PROPERTIES TIMEOUT 120 ${serial})
endfunction()
