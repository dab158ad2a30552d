# kplc_forms(TARGET [FOLDER folder] NAME...): embeds forms in TARGET. Each NAME.form of the folder
# (resources/forms by default) is compiled into the form description <NAME> (upper case), NAME.menu when
# present into <NAME>MENU, and NAME.ico when present is taken as <NAME>ICO; all of them go into TARGET's
# Qt resources under the prefix /forms, where the form engine looks for a form by name.
function(kplc_forms target)
  cmake_parse_arguments(F "" "FOLDER" "" ${ARGN})
  if(NOT F_FOLDER)
    set(F_FOLDER ${CMAKE_SOURCE_DIR}/resources/forms)
  endif()
  if(KPLC_I386)
    # The i386 build runs the form compiler of the x86-64 build that contains it.
    set(formc ${KPLC_BIN_DIR}/../formc)
    set(formc_target "")
  else()
    set(formc $<TARGET_FILE:formc>)
    set(formc_target formc)
  endif()
  set(out ${CMAKE_CURRENT_BINARY_DIR}/forms_${target})
  file(MAKE_DIRECTORY ${out})
  set(files)
  foreach(name ${F_UNPARSED_ARGUMENTS})
    string(TOUPPER ${name} upper)
    add_custom_command(OUTPUT ${out}/${upper}
      COMMAND ${formc} form ${F_FOLDER}/${name}.form ${out}/${upper}
      DEPENDS ${formc_target} ${F_FOLDER}/${name}.form
      COMMENT "Form ${name} for ${target}")
    list(APPEND files ${out}/${upper})
    if(EXISTS ${F_FOLDER}/${name}.menu)
      add_custom_command(OUTPUT ${out}/${upper}MENU
        COMMAND ${formc} menu ${F_FOLDER}/${name}.menu ${out}/${upper}MENU
        DEPENDS ${formc_target} ${F_FOLDER}/${name}.menu
        COMMENT "Menu ${name} for ${target}")
      list(APPEND files ${out}/${upper}MENU)
    endif()
    if(EXISTS ${F_FOLDER}/${name}.ico)
      configure_file(${F_FOLDER}/${name}.ico ${out}/${upper}ICO COPYONLY)
      list(APPEND files ${out}/${upper}ICO)
    endif()
  endforeach()
  qt_add_resources(${target} forms_${target} PREFIX /forms BASE ${out} FILES ${files})
endfunction()
