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

# The core, one library a layer, lowest first: reading DICOM, conversion runs, series
# assembly, writers and naming, and the registry of series that converts them. Each layer
# links only the layers before it, and sees only their headers and its own (see
# tessary_layer), so that an include of a higher layer's header does not build.
set(TESSARY_LAYERS dicom run series output convert)

# GDCM's decoders as a module of their own, which the core loads from beside the program on
# the first compressed frame: a run without compressed files never pays for loading GDCM.
file(GLOB TESSARY_CODEC_SOURCES CONFIGURE_DEPENDS ${TESSARY_ROOT}/dicom/codecs/gdcm/*.cpp)

# The folder whose links show `layer` and the layers `below` it, and nothing else: the
# layer's include root.
function(tessary_layer_view layer below out)
  set(view ${CMAKE_BINARY_DIR}/layers/${layer})
  file(REMOVE_RECURSE ${view})
  file(MAKE_DIRECTORY ${view})
  foreach(seen ${below} ${layer})
    file(CREATE_LINK ${TESSARY_ROOT}/${seen} ${view}/${seen} SYMBOLIC)
  endforeach()
  set(${out} ${view} PARENT_SCOPE)
endfunction()

# The library tessary_<layer> of the sources in the layer's folder, linking the layer just
# below it (`lower`, empty for the lowest); `below`: every layer below it.
function(tessary_layer layer lower below)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${TESSARY_ROOT}/${layer}/*.cpp)
  list(FILTER sources EXCLUDE REGEX "^${TESSARY_ROOT}/dicom/codecs/gdcm/")
  if(layer STREQUAL "dicom")
    list(APPEND sources ${TESSARY_DICTIONARY_TABLE})
  endif()
  tessary_layer_view(${layer} "${below}" view)
  add_library(tessary_${layer} STATIC ${sources})
  target_include_directories(tessary_${layer} PRIVATE ${view})
  # The NIfTI header's description names the version.
  target_compile_definitions(tessary_${layer} PRIVATE TESSARY_VERSION="${PROJECT_VERSION}")
  if(lower)
    target_link_libraries(tessary_${layer} PUBLIC tessary_${lower})
  endif()
endfunction()

# The layers, the codec module they load, and `name`: the top of the core (plus the sources
# in ARGN), which the front ends and tests link, seeing every layer's headers.
function(tessary_core_library name)
  add_library(tessary-codecs MODULE ${TESSARY_CODEC_SOURCES})
  set_target_properties(tessary-codecs PROPERTIES CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
  tessary_layer_view(codecs dicom codecs_view)
  target_include_directories(tessary-codecs PRIVATE ${codecs_view})
  target_include_directories(tessary-codecs SYSTEM PRIVATE ${GDCM_INCLUDE_DIR})
  target_link_libraries(tessary-codecs PRIVATE ${GDCM_MSFF_LIBRARY} ${GDCM_DSED_LIBRARY} ${GDCM_COMMON_LIBRARY})

  set(lower "")
  set(below "")
  foreach(layer ${TESSARY_LAYERS})
    tessary_layer(${layer} "${lower}" "${below}")
    set(lower ${layer})
    list(APPEND below ${layer})
  endforeach()
  add_dependencies(tessary_dicom tessary-codecs)
  target_include_directories(tessary_dicom SYSTEM PUBLIC ${Boost_INCLUDE_DIRS})
  target_link_libraries(tessary_dicom PUBLIC ZLIB::ZLIB Threads::Threads ${CMAKE_DL_LIBS})
  target_include_directories(tessary_output SYSTEM PRIVATE ${NIFTI_INCLUDE_DIR} ${DEFLATE_INCLUDE_DIR})
  target_link_libraries(tessary_output PUBLIC ${NIFTI_IO_LIBRARY} ${DEFLATE_LIBRARY})

  if(ARGN)
    add_library(${name} STATIC ${ARGN})
    target_link_libraries(${name} PUBLIC tessary_convert)
    target_include_directories(${name} PUBLIC ${TESSARY_ROOT})
  else()
    add_library(${name} INTERFACE)
    target_link_libraries(${name} INTERFACE tessary_convert)
    target_include_directories(${name} INTERFACE ${TESSARY_ROOT})
  endif()
endfunction()
