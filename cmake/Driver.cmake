# The driver: every layer archive linked whole into one shared library that
# exports only the ODBC entry points and the schema-editor table.
get_property(layers GLOBAL PROPERTY DOCODBC_LAYERS)
set(driver_archives "")
foreach(layer IN LISTS layers)
  get_target_property(kind ${layer} TYPE)
  if(kind STREQUAL "STATIC_LIBRARY" AND NOT layer MATCHES "^(JvmBridge|ProfileBridge|Launcher)$")
    list(APPEND driver_archives ${layer})
  endif()
endforeach()

# The driver has no sources of its own; all its code comes from the archives.
set(driver_unit ${CMAKE_BINARY_DIR}/generated/docodbc_driver.cpp)
file(CONFIGURE OUTPUT ${driver_unit} CONTENT "// Generated: the driver is linked from the layer archives.\n")

# One target for both widths; the 32-bit build's file is libdocodbc_tv32.so.
# The export map names no width and serves both.
if(CMAKE_SIZEOF_VOID_P EQUAL 4)
  set(DOCODBC_DRIVER_OUTPUT_NAME docodbc_tv32)
else()
  set(DOCODBC_DRIVER_OUTPUT_NAME docodbc_tv64)
endif()
add_library(docodbc_tv64 SHARED ${driver_unit})
set_target_properties(docodbc_tv64 PROPERTIES OUTPUT_NAME ${DOCODBC_DRIVER_OUTPUT_NAME} PREFIX lib)
target_link_libraries(docodbc_tv64 PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${driver_archives}>")
# A layer also reaches the driver as a plain dependency of the layers above
# it; the whole-archive link must win there too.
foreach(layer IN LISTS driver_archives)
  set_property(TARGET docodbc_tv64 PROPERTY LINK_LIBRARY_OVERRIDE_${layer} WHOLE_ARCHIVE)
endforeach()
# The driver's own calls of its exported functions (the schema-editor
# connection calls SQLDriverConnect and the rest in-process) bind inside it:
# a driver manager loaded globally in the same process must not take them.
target_link_options(docodbc_tv64 PRIVATE
  -Wl,--version-script=${PROJECT_SOURCE_DIR}/cmake/docodbc_tv64.map
  -Wl,--no-undefined
  -Wl,-Bsymbolic-functions)
# The message files go beside the driver.
add_dependencies(docodbc_tv64 driver_messages)
set_property(TARGET docodbc_tv64 APPEND PROPERTY LINK_DEPENDS ${PROJECT_SOURCE_DIR}/cmake/docodbc_tv64.map)
