# ProfileBridge.dll: the installer bridge for 64-bit Windows, over the
# system's odbc32.dll and odbccp32.dll.
tolva_layer(ProfileBridge DEPS JvmBridge Support INCLUDES ${DOCODBC_JNI_INCLUDE})
tolva_jni_dll(ProfileBridgeLibrary ProfileBridge ProfileBridge)

add_test(NAME windows_profile_bridge_exports
         COMMAND ${PROJECT_SOURCE_DIR}/JvmBridge/tests/windows/check_jni_exports.sh ${DOCODBC_MINGW_OBJDUMP}
                 ${DOCODBC_MINGW_NM} $<TARGET_FILE:ProfileBridgeLibrary> $<TARGET_FILE:ProfileBridge>)
set_tests_properties(windows_profile_bridge_exports PROPERTIES LABELS "unit;windows" TIMEOUT ${DOCODBC_TEST_TIMEOUT})

# The natives through the tests' JNI environment, over a data source and
# drivers the test writes into Wine's registry through odbccp32, and into ini
# files of the host's driver manager here, for a Wine whose odbc32 lists
# through that manager.
tolva_windows_tests(profile_bridge_windows_tests DIR tests/windows LIBS fake_jni_env odbccp32)
add_dependencies(profile_bridge_windows_tests ProfileBridgeLibrary docodbc_tv64)
set(profile_dir ${CMAKE_CURRENT_BINARY_DIR}/profile_test)
# (Registered only where Wine runs the build's programs.)
if(TEST profile_bridge_windows_tests)
  set_property(TEST profile_bridge_windows_tests APPEND PROPERTY ENVIRONMENT
               "ODBCSYSINI=${profile_dir}" "ODBCINSTINI=odbcinst.ini" "ODBCINI=${profile_dir}/odbc.ini")
endif()
