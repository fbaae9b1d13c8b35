# Build step: turns the migration files into a C++ source, byte for byte.
# Inputs: OUTPUT (the .cpp to write) and FILES (;-separated, named NNNN_description.sql).
set(body "")
set(entries "")
set(index 0)
foreach(file IN LISTS FILES)
  get_filename_component(name "${file}" NAME_WE)
  if(NOT name MATCHES "^([0-9]+)_(.+)$")
    message(FATAL_ERROR "migration file name must be NNNN_description.sql: ${file}")
  endif()
  math(EXPR version "${CMAKE_MATCH_1}")
  set(description "${CMAKE_MATCH_2}")
  file(READ "${file}" hex HEX)
  string(LENGTH "${hex}" hex_length)
  math(EXPR size "${hex_length} / 2")
  # 16 bytes per line, as character literals.
  set(bytes "")
  set(offset 0)
  while(offset LESS hex_length)
    string(SUBSTRING "${hex}" ${offset} 32 chunk)
    string(REGEX REPLACE "([0-9a-f][0-9a-f])" "'\\\\x\\1', " chunk "${chunk}")
    string(APPEND bytes "    ${chunk}\n")
    math(EXPR offset "${offset} + 32")
  endwhile()
  string(APPEND body "constexpr char kText${index}[] = {\n${bytes}};\n\n")
  string(APPEND entries
    "  list.push_back({${version}, \"${description}\", std::string(kText${index}, ${size})});\n")
  math(EXPR index "${index} + 1")
endforeach()

file(WRITE "${OUTPUT}.tmp" "// Generated from src/storage/migrations at build time; do not edit.
#include \"storage/migrations.hpp\"

namespace tessarin::storage {
namespace {

${body}}  // namespace

std::vector<Migration> app_migrations() {
  std::vector<Migration> list;
${entries}  return list;
}

}  // namespace tessarin::storage
")
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.tmp")
