# The warnings the project builds with. Every target gets -Wall -Wextra; the
# product (platform/, QZVLIBOO/, movira/) also the warnings that catch a
# narrowing, a hidden name or a cast the type system cannot check, through
# movira_product_warnings() in its folder. MOVIRA_WARNINGS_AS_ERRORS makes
# them fatal: CI turns it on, while a developer's newer compiler with a new
# warning still builds.
option(MOVIRA_WARNINGS_AS_ERRORS "Treat compiler warnings as errors" OFF)
add_compile_options(-Wall -Wextra)
if(MOVIRA_WARNINGS_AS_ERRORS)
  add_compile_options(-Werror)
endif()

# Adds the product's stricter warnings to the calling folder and below.
macro(movira_product_warnings)
  add_compile_options(-Wshadow -Wconversion -Wsign-conversion -Wold-style-cast
    -Wnon-virtual-dtor -Woverloaded-virtual -Wimplicit-fallthrough)
endmacro()
