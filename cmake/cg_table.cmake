# Compiles the gallery's table of event pictures (a text source, one group a line) into
# C++ data: the CG_GROUP rows with their end row and the CG_COMBINATION rows with theirs.
#   cmake -DSOURCE=cg_table.txt -DOUTPUT=cg_table_data.cpp -P cg_table.cmake
# A malformed line stops the build with its line number.
file(STRINGS "${SOURCE}" lines)
set(groups "")
set(combinations "")
set(id 0)
set(number 0)
foreach(line IN LISTS lines)
  math(EXPR number "${number} + 1")
  string(STRIP "${line}" line)
  if(line STREQUAL "" OR line MATCHES "^#")
    continue()
  endif()
  string(REGEX REPLACE "[ \t]+" ";" tokens "${line}")
  list(LENGTH tokens count)
  if(count LESS 2)
    message(FATAL_ERROR "${SOURCE}:${number}: a group needs a thumbnail sheet and a variation")
  endif()
  list(POP_FRONT tokens thumbnail)
  math(EXPR count "${count} - 1")
  string(APPEND groups "    {${id}, ${count}, \"${thumbnail}.akb\"},\n")
  foreach(variation IN LISTS tokens)
    string(REPLACE "+" ";" names "${variation}")
    list(LENGTH names layers)
    if(layers GREATER 8)
      message(FATAL_ERROR "${SOURCE}:${number}: ${variation} has more than seven overlays")
    endif()
    list(POP_FRONT names base)
    if(base STREQUAL "" OR base MATCHES "^_")
      message(FATAL_ERROR "${SOURCE}:${number}: ${variation} has no base picture")
    endif()
    set(row "\"${base}.akb\"")
    foreach(overlay IN LISTS names)
      if(overlay STREQUAL "")
        message(FATAL_ERROR "${SOURCE}:${number}: ${variation} has an empty overlay")
      endif()
      if(overlay MATCHES "^_")
        set(overlay "${base}${overlay}")
      endif()
      string(APPEND row ", \"${overlay}.akb\"")
    endforeach()
    foreach(i RANGE ${layers} 7)
      if(NOT i EQUAL 8)
        string(APPEND row ", nullptr")
      endif()
    endforeach()
    string(APPEND combinations "    {${id}, {${row}}},\n")
    math(EXPR id "${id} + 1")
  endforeach()
endforeach()
file(WRITE "${OUTPUT}.tmp" "// Made by cmake/cg_table.cmake from script/cg_table.txt; edit that instead.
#include \"script/cg_table.h\"

const CG_GROUP CGGroups[] = {
${groups}    {-1, 1, \"\"},
};

const CG_COMBINATION CGCombinations[] = {
${combinations}    {-1, {}},
};
")
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.tmp")
