# pumo_add_gtest(target source...): a GoogleTest program, run natively or,
# in the Windows build, under Wine through the crosscompiling emulator.
function(pumo_add_gtest target)
  add_executable(${target} ${ARGN})
  target_link_libraries(${target} PRIVATE GTest::gtest_main)
  if(WIN32)
    # A console test program; static so that Wine needs no mingw DLL.
    target_link_options(${target} PRIVATE -static)
  endif()
  gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
                       PROPERTIES TIMEOUT 120)
endfunction()
