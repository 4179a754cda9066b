# The Linux program in the test's own X server. Source tests/lib/common.sh
# and xserver.sh first.
#
# Sourcing it puts Qt on X (xcb) with no desktop's platform theme, so that
# the open dialog is Qt's own, found by its title.
#
#   start_linux_gui [SIZE]    a work folder ($work), an X server of the
#                             test's own (default 800x600x24) and a window
#                             manager on it
#   start_editor PROGRAM [ARG...]
#                             starts PROGRAM (its output in $work/editor.log)
#                             and waits up to 20 s for its window, then
#                             brings that to the front and waits until it
#                             has the keyboard: the process in $editor_pid,
#                             the window in $editor_window. LANGUAGE=xx
#                             start_editor ... starts it in that language.
export QT_QPA_PLATFORM=xcb QT_QPA_PLATFORMTHEME=

start_linux_gui() {
    make_work_dir
    start_xserver "${1:-800x600x24}"
    start_window_manager
}

start_editor() {
    start_process "$work/editor.log" "$@"
    editor_pid=$started_pid
    editor_window=$(wait_for_window_of "$editor_pid" "$editor_caption") ||
        fail "the editor window did not appear (${LANGUAGE:+LANGUAGE=$LANGUAGE }$*): $(cat "$work/editor.log")"
    focus_window "$editor_window" || fail "the editor window did not get the keyboard"
}
