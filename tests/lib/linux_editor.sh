# The Linux program in the test's own X server. Source tests/lib/common.sh
# and xserver.sh first, and start the X server and a window manager.
#
# Sourcing it puts Qt on X (xcb) with no desktop's platform theme, so that
# the open dialog is Qt's own, found by its title.
#
#   start_editor PROGRAM [ARG...]
#                             starts PROGRAM (its output in $work/editor.log)
#                             and waits up to 20 s for its window, then
#                             brings that to the front with the keyboard:
#                             the process in $editor_pid, the window in
#                             $editor_window. LANGUAGE=xx start_editor ...
#                             starts it in that language.
export QT_QPA_PLATFORM=xcb QT_QPA_PLATFORMTHEME=

start_editor() {
    start_process "$work/editor.log" "$@"
    editor_pid=$started_pid
    editor_window=$(wait_for_window "$editor_caption") ||
        fail "the editor window did not appear (${LANGUAGE:+LANGUAGE=$LANGUAGE }$*): $(cat "$work/editor.log")"
    xdotool windowactivate --sync "$editor_window"
    sleep 0.3
}
