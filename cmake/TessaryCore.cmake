# What the main build and the fuzz build share: the dictionary tables, Boost, and the sources
# of the core library.
#   TESSARY_ROOT      the project's top folder

# Every program lands in bin/, with the codec module beside it, where the core looks.
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
set(CMAKE_LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)

# The dictionaries are compiled into the core: a small program of the build turns data/*.txt
# into tables, by the rules the program reads a dictionary file with. A file of the same name
# beside a program overrides its table, so none is placed there.
set(TESSARY_DICTIONARIES ${TESSARY_ROOT}/data/generic.txt ${TESSARY_ROOT}/data/numaris.txt)
set(TESSARY_DICTIONARY_TABLE ${CMAKE_BINARY_DIR}/generated/BuiltinDictionaries.cpp)
add_executable(tessary_dictionary_table ${TESSARY_ROOT}/scripts/MakeDictionaryTable.cpp
  ${TESSARY_ROOT}/dicom/DictionaryText.cpp ${TESSARY_ROOT}/dicom/DictionaryEntries.cpp ${TESSARY_ROOT}/dicom/DicomTag.cpp)
target_include_directories(tessary_dictionary_table PRIVATE ${TESSARY_ROOT})
set_target_properties(tessary_dictionary_table PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/generated)
add_custom_command(OUTPUT ${TESSARY_DICTIONARY_TABLE}
  COMMAND tessary_dictionary_table ${TESSARY_DICTIONARY_TABLE}
          Generic ${TESSARY_ROOT}/data/generic.txt Numaris ${TESSARY_ROOT}/data/numaris.txt
  DEPENDS tessary_dictionary_table ${TESSARY_DICTIONARIES}
  COMMENT "Compiling data/generic.txt and data/numaris.txt into tables" VERBATIM)
# Earlier builds copied the files into bin/, where they would now hide the tables: a copy
# that is still the same as its source goes (any other file there is the user's override).
foreach(dictionary ${TESSARY_DICTIONARIES})
  get_filename_component(name ${dictionary} NAME)
  set(copy ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/${name})
  if(EXISTS ${copy})
    file(SHA256 ${copy} copy_hash)
    file(SHA256 ${dictionary} source_hash)
    if(copy_hash STREQUAL source_hash)
      file(REMOVE ${copy})
    else()
      message(WARNING "${copy} overrides the dictionary compiled into the programs of this build")
    endif()
  endif()
endforeach()

find_package(Boost 1.74 REQUIRED)

# GDCM's codecs decode compressed pixel data (in the codec module); zlib inflates deflated
# data sets.
find_package(ZLIB REQUIRED)
find_package(Threads REQUIRED)
find_path(GDCM_INCLUDE_DIR gdcmImageCodec.h PATH_SUFFIXES gdcm-3.0 REQUIRED)
find_library(GDCM_MSFF_LIBRARY gdcmMSFF REQUIRED)
find_library(GDCM_DSED_LIBRARY gdcmDSED REQUIRED)
find_library(GDCM_COMMON_LIBRARY gdcmCommon REQUIRED)
# nifticlib fills and checks the NIfTI-1 header; libdeflate compresses ".nii.gz".
find_path(NIFTI_INCLUDE_DIR nifti1_io.h PATH_SUFFIXES nifti REQUIRED)
find_library(NIFTI_IO_LIBRARY niftiio REQUIRED)
find_path(DEFLATE_INCLUDE_DIR libdeflate.h REQUIRED)
find_library(DEFLATE_LIBRARY deflate REQUIRED)

# The core, one folder a layer: reading, conversion runs, series assembly, writers and
# naming, and the registry of series that converts them.
file(GLOB TESSARY_CORE_SOURCES CONFIGURE_DEPENDS
  ${TESSARY_ROOT}/dicom/*.cpp ${TESSARY_ROOT}/dicom/codecs/*.cpp ${TESSARY_ROOT}/run/*.cpp ${TESSARY_ROOT}/series/*.cpp ${TESSARY_ROOT}/output/*.cpp ${TESSARY_ROOT}/output/*/*.cpp
  ${TESSARY_ROOT}/convert/*.cpp)

# GDCM's decoders as a module of their own, which the core loads from beside the program on
# the first compressed frame: a run without compressed files never pays for loading GDCM.
file(GLOB TESSARY_CODEC_SOURCES CONFIGURE_DEPENDS ${TESSARY_ROOT}/dicom/codecs/gdcm/*.cpp)

# A static library of the core (plus `ARGN`), linking only Boost, zlib, nifticlib and
# libdeflate, and the codec module it loads.
function(tessary_core_library name)
  add_library(tessary-codecs MODULE ${TESSARY_CODEC_SOURCES})
  set_target_properties(tessary-codecs PROPERTIES CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
  target_include_directories(tessary-codecs PRIVATE ${TESSARY_ROOT})
  target_include_directories(tessary-codecs SYSTEM PRIVATE ${GDCM_INCLUDE_DIR})
  target_link_libraries(tessary-codecs PRIVATE ${GDCM_MSFF_LIBRARY} ${GDCM_DSED_LIBRARY} ${GDCM_COMMON_LIBRARY})

  add_library(${name} STATIC ${TESSARY_CORE_SOURCES} ${TESSARY_DICTIONARY_TABLE} ${ARGN})
  add_dependencies(${name} tessary-codecs)
  target_include_directories(${name} PUBLIC ${TESSARY_ROOT})
  target_include_directories(${name} SYSTEM PUBLIC ${Boost_INCLUDE_DIRS})
  target_include_directories(${name} SYSTEM PRIVATE ${NIFTI_INCLUDE_DIR} ${DEFLATE_INCLUDE_DIR})
  # The NIfTI header's description names the version.
  target_compile_definitions(${name} PRIVATE TESSARY_VERSION="${PROJECT_VERSION}")
  target_link_libraries(${name} PUBLIC ZLIB::ZLIB ${NIFTI_IO_LIBRARY} ${DEFLATE_LIBRARY}
                        Threads::Threads ${CMAKE_DL_LIBS})
endfunction()
