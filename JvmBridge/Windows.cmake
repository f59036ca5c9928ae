# JvmBridge.dll: the bridge to the driver for 64-bit Windows (the JNI
# headers are found by CMakeLists.txt).
tolva_layer(JvmBridge DEPS Support INCLUDES ${jni_include})

# tolva_jni_dll(<target> <output name> <archive>): a DLL made of one layer
# archive and the C utility library's Windows half (sockets, pipes, the
# socket pair, the readiness watch), both linked whole, and what they need of
# the layers below. Only the natives (JNIEXPORT, dllexport) are exported:
# nothing else of the archives is exported automatically.
function(tolva_jni_dll target output archive)
  set(unit ${CMAKE_BINARY_DIR}/generated/${target}.cpp)
  file(CONFIGURE OUTPUT ${unit} CONTENT "// Generated: the bridge is linked from its layer archive.\n")
  add_library(${target} SHARED ${unit})
  set_target_properties(${target} PROPERTIES OUTPUT_NAME ${output} PREFIX "" IMPORT_PREFIX "lib")
  target_link_options(${target} PRIVATE -Wl,--no-undefined -Wl,--exclude-all-symbols
                      -Wl,--whole-archive $<TARGET_FILE:${archive}> $<TARGET_FILE:tools_bridge> -Wl,--no-whole-archive)
  target_link_libraries(${target} PRIVATE ${archive} tools_bridge)
endfunction()

tolva_jni_dll(JvmBridgeLibrary JvmBridge JvmBridge)

# The DLL exports the archive's natives and nothing else.
add_test(NAME windows_jvm_bridge_exports COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/tests/windows/check_jni_exports.sh
         ${DOCODBC_MINGW_OBJDUMP} ${DOCODBC_MINGW_NM} $<TARGET_FILE:JvmBridgeLibrary> $<TARGET_FILE:JvmBridge>)
set_tests_properties(windows_jvm_bridge_exports PROPERTIES LABELS "unit;windows" TIMEOUT ${DOCODBC_TEST_TIMEOUT})

# The natives driven through a JNI environment of the test's own: loading
# failures with the system's texts, the driver's folder searched first, and
# a session with the built driver against the java server.
add_library(fake_jni_env STATIC tests/windows/support/FakeJNIEnv.cpp)
target_include_directories(fake_jni_env PUBLIC ${PROJECT_SOURCE_DIR} ${jni_include})
add_library(probe_dependency SHARED tests/windows/probe/probe_dependency.c)
add_library(probe_driver SHARED tests/windows/probe/probe_driver.c)
# A folder of their own, on no search path: only the driver's folder being
# searched first finds the dependency.
set_target_properties(probe_dependency probe_driver PROPERTIES PREFIX "" RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/probe)
target_link_libraries(probe_driver PRIVATE probe_dependency)
tolva_windows_tests(jvm_bridge_windows_tests DIR tests/windows
                    LIBS fake_jni_env PkgConfig::MONGOC PkgConfig::BSON)
add_dependencies(jvm_bridge_windows_tests JvmBridgeLibrary docodbc_tv64 probe_driver)
