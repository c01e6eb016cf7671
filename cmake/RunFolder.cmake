# Refreshes a folder that a program runs from with its distribution folder:
#
#   cmake -D FROM=<build>/dist/<Program> -D TO=<run folder> -P RunFolder.cmake
#
# Every file of FROM is copied into TO where it differs. TO's Script folder
# then holds exactly what FROM's does plus the two files the program saves
# there itself, the skin (SkinID.txt) and the window positions
# (WindowPosition.txt), which stay as they are. Every other file there
# goes, also in folders of the user's own, and so do those folders once
# empty (the distribution's folders stay), each named relative to TO as it
# goes: a bitmap that the distribution no longer ships leaves the run folder
# too, and the program finds there only what it would find in the zip. TO's
# other files of its own (a stand-in driver beside the program, a control
# folder) stay.
cmake_minimum_required(VERSION 3.20)
if(NOT IS_DIRECTORY "${FROM}/Script" OR NOT TO)
  message(FATAL_ERROR "usage: cmake -D FROM=<distribution folder with a Script folder> -D TO=<run folder> "
                      "-P ${CMAKE_CURRENT_LIST_FILE}")
endif()

# Relative folders are taken from the folder the command runs in.
get_filename_component(FROM "${FROM}" ABSOLUTE)
get_filename_component(TO "${TO}" ABSOLUTE)
set(saved SkinID.txt WindowPosition.txt)

# A path as a pattern of file(GLOB) that matches only itself. In a pattern
# "*" and "?" are wildcards even inside a folder's name, a "[" with a "]"
# after it opens a set of characters ("run[1]" finds "run1", not itself),
# and a backslash escapes nothing; a set of one character stands for that
# character, even "[[]" and "[]]".
function(literal_pattern variable path)
  string(REGEX REPLACE "([][*?])" "[\\1]" path "${path}")
  set(${variable} "${path}" PARENT_SCOPE)
endfunction()

# Takes the first path off a glob's result in the variable LIST. The result
# is a list, which splits a name that holds ";", so the paths are cut apart
# where a ";" comes before the folder: no name holds that, as none holds a
# "/".
set(folder "${TO}/Script/")
string(LENGTH "${folder}" folder_length)
function(take_path list path)
  string(FIND "${${list}}" ";${folder}" end)
  if(end EQUAL -1)
    set(${path} "${${list}}" PARENT_SCOPE)
    set(${list} "" PARENT_SCOPE)
  else()
    string(SUBSTRING "${${list}}" 0 ${end} first)
    math(EXPR end "${end} + 1")
    string(SUBSTRING "${${list}}" ${end} -1 rest)
    set(${path} "${first}" PARENT_SCOPE)
    set(${list} "${rest}" PARENT_SCOPE)
  endif()
endfunction()

# The run folder's own files, the user's folders in Script included, and
# those folders, each before what it holds.
literal_pattern(pattern "${folder}")
file(GLOB_RECURSE present LIST_DIRECTORIES true "${pattern}*")
set(folders "")
while(NOT present STREQUAL "")
  take_path(present path)
  string(SUBSTRING "${path}" ${folder_length} -1 file)
  if(IS_DIRECTORY "${path}" AND NOT IS_SYMLINK "${path}")
    # Kept the other way round, so a folder comes after what it holds.
    if(folders STREQUAL "")
      set(folders "${path}")
    else()
      set(folders "${path};${folders}")
    endif()
  elseif(NOT EXISTS "${FROM}/Script/${file}" AND NOT file IN_LIST saved)
    file(REMOVE "${path}")
    message(NOTICE "Deleted Script/${file}: the distribution has no such file")
  endif()
endwhile()
# A folder of the user's own goes too once nothing is left in it.
while(NOT folders STREQUAL "")
  take_path(folders path)
  string(SUBSTRING "${path}" ${folder_length} -1 file)
  literal_pattern(pattern "${path}")
  file(GLOB left LIST_DIRECTORIES true "${pattern}/*")
  if(NOT IS_DIRECTORY "${FROM}/Script/${file}" AND left STREQUAL "")
    file(REMOVE_RECURSE "${path}")
    message(NOTICE "Deleted Script/${file}: the distribution has no such folder")
  endif()
endwhile()

literal_pattern(pattern "${FROM}")
file(GLOB_RECURSE shipped RELATIVE "${FROM}" "${pattern}/*")
foreach(file IN LISTS shipped)
  # Writes only a file that differs, making its folder as needed.
  configure_file("${FROM}/${file}" "${TO}/${file}" COPYONLY)
endforeach()
