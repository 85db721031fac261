# One page per help topic, made from the help page: on Linux F1 hands a topic's own page to the
# desktop's opener (xdg-open), which drops the anchor of a page's address.
#   pelkor_help_topic_pages(SOURCE OUTPUT_DIR TOPIC...) writes OUTPUT_DIR/TOPIC.html for each
#   section id TOPIC of SOURCE: the page's head and heading, that section, a link to the whole.
function(pelkor_help_topic_pages source output_dir)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${source})
    file(READ ${source} page)
    string(FIND "${page}" "</h1>" heading_end)
    if(heading_end EQUAL -1)
        message(FATAL_ERROR "${source}: no <h1> heading")
    endif()
    math(EXPR heading_end "${heading_end} + 5")
    string(SUBSTRING "${page}" 0 ${heading_end} top)
    get_filename_component(page_name ${source} NAME)
    string(REGEX REPLACE "<!--[^>]*-->"
           "<!-- One topic of ${page_name}, made from it by the build: F1 opens it on Linux. -->"
           top "${top}")
    foreach(topic IN LISTS ARGN)
        string(FIND "${page}" "<section id=\"${topic}\">" start)
        if(start EQUAL -1)
            message(FATAL_ERROR "${source}: no section ${topic}")
        endif()
        string(SUBSTRING "${page}" ${start} -1 rest)
        string(FIND "${rest}" "</section>" length)
        math(EXPR length "${length} + 10")
        string(SUBSTRING "${rest}" 0 ${length} section)
        file(WRITE ${output_dir}/${topic}.html "${top}\n\n${section}\n\n<p><a href=\"${page_name}\">ﾍﾙﾌﾟの目次 (すべての項目)</a></p>\n</body>\n</html>\n")
    endforeach()
endfunction()
