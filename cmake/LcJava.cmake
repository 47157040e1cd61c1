# The JDK and the JDBC driver jars of the machine.
#
# JAVA_HOME is taken from the `java` on PATH when it is unset, so FindJNI and
# FindJava agree on one JDK.
if(NOT DEFINED ENV{JAVA_HOME})
  find_program(LC_JAVA_EXECUTABLE java)
  if(LC_JAVA_EXECUTABLE)
    get_filename_component(_lc_java_real "${LC_JAVA_EXECUTABLE}" REALPATH)
    get_filename_component(_lc_java_bin "${_lc_java_real}" DIRECTORY)
    get_filename_component(_lc_java_home "${_lc_java_bin}" DIRECTORY)
    set(ENV{JAVA_HOME} "${_lc_java_home}")
  endif()
endif()

# The Windows build compiles against the JDK's jni.h with a Win32 jni_md.h of
# our own, and links no VM: the bridges find the VM library at run time.
if(WIN32)
  find_path(LC_JNI_H_DIR jni.h
    PATHS "$ENV{JAVA_HOME}/include" /usr/lib/jvm/default-java/include
    NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH REQUIRED)
  set(JNI_INCLUDE_DIRS ${CMAKE_SOURCE_DIR}/platform/win32 ${LC_JNI_H_DIR})
  set(LC_DRIVER_JARS "")
  function(lc_jvm_link target)
    target_include_directories(${target} PUBLIC ${JNI_INCLUDE_DIRS})
  endfunction()
  return()
endif()

find_package(JNI REQUIRED)
find_package(Java REQUIRED COMPONENTS Development)
include(UseJava)

# Directory holding libjvm, used as an rpath by everything that links it.
get_filename_component(LC_JVM_LIBRARY_DIR "${JAVA_JVM_LIBRARY}" DIRECTORY)

# The JDBC drivers the tests use, from the distribution's driver packages.
set(LC_DRIVER_JARS "")
foreach(jar h2 hsqldb derby derbytools sqlite-jdbc postgresql mariadb-java-client)
  find_file(LC_JAR_${jar} NAMES ${jar}.jar PATHS /usr/share/java NO_DEFAULT_PATH)
  if(LC_JAR_${jar})
    list(APPEND LC_DRIVER_JARS "${LC_JAR_${jar}}")
  endif()
endforeach()

# lc_jvm_link(target): links libjvm with an rpath to its folder.
function(lc_jvm_link target)
  target_include_directories(${target} PUBLIC ${JNI_INCLUDE_DIRS})
  target_link_libraries(${target} PUBLIC ${JAVA_JVM_LIBRARY})
  set_property(TARGET ${target} APPEND PROPERTY BUILD_RPATH "${LC_JVM_LIBRARY_DIR}")
  set_property(TARGET ${target} APPEND PROPERTY INSTALL_RPATH "${LC_JVM_LIBRARY_DIR}")
endfunction()
