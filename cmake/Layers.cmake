# Makes the object library ucsip_<layer> from everything under src/<layer>.
function(ucsip_add_layer layer)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/${layer}/*.cpp)
  add_library(ucsip_${layer} OBJECT ${sources})
  target_include_directories(ucsip_${layer} PUBLIC ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/include)
  if(layer STREQUAL "platform")
    target_link_libraries(ucsip_${layer} PUBLIC ${UCSIP_DEPENDENCIES})
  endif()
endfunction()

# Links the objects of the given layers into a target.
function(ucsip_link_layers target)
  foreach(layer IN LISTS ARGN)
    target_link_libraries(${target} PRIVATE ucsip_${layer})
  endforeach()
endfunction()
