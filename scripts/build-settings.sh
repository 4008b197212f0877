# Sourced by the commands that build into build/ (play.sh, test.sh, bench-window.sh): the
# settings that they state in full on every configure, before any extra arguments, so that
# what an earlier run's arguments put in CMake's cache never carries over to the next run.
# -U drops a cached value, so that the default in CMakeLists.txt applies again.
build_settings=(
  -DCMAKE_BUILD_TYPE=Release -DCMAKE_C_COMPILER=cc -DCMAKE_CXX_COMPILER=c++
  -UTILEFALL_SANITIZE -UTILEFALL_WERROR -UTILEFALL_FUZZ -UTILEFALL_ARCHIVE_KEY
)
