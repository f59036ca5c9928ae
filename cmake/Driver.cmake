# The driver: every layer archive linked whole into one shared library that
# exports only the ODBC entry points and the schema-editor table.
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
# A layer also reaches the driver as a plain dependency of the layers above
# it; the whole-archive link wins there too.
tolva_link_driver_archives(docodbc_tv64)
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
