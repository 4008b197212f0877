# A small program that shows every drawing operation of the kit, plays a sound and
# moves a sprite; `--frames N --screenshot out.png` runs N frames and saves the back buffer.
add_executable(KitDemo ${CMAKE_CURRENT_SOURCE_DIR}/KitDemo.cpp)
target_link_libraries(KitDemo PRIVATE kit)
# It runs in the run folder, beside the generated assets.
set_target_properties(KitDemo PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${TILEFALL_RUN_DIR})
