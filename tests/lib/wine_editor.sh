# The Windows program under Wine in the test's own X server, and what its
# windows show. Source tests/lib/common.sh, xserver.sh and wine.sh first.
#
#   start_wine_gui [SIZE]     a work folder ($work), a new Wine prefix made
#                             before there is a display (so that setting it
#                             up opens no window), then an X server (default
#                             800x600x24), with no window manager: each
#                             window gets the keyboard with windowfocus
#   windows_name PATH         prints PATH as the program sees it (Z:\...)
#   start_editor PROGRAM [ARG...]
#                             starts PROGRAM under Wine and waits up to 60 s
#                             for its window, found by its process: the
#                             process in $editor_pid, the window in
#                             $editor_window
#   read_windows              what the editor's windows show, read by
#                             window_text.exe ($window_text) from a second
#                             process, as a person would read them
#   read_box_names            the four boxes' names, one a line in the boxes'
#                             order, as a screen reader asks for them
#   boxes_show TEXT           succeeds if the four boxes read TEXT ("17 34 51
#                             68"); otherwise says what they show
#   message_up                succeeds if a second window with the editor's
#                             caption (a warning or a question) is up; its
#                             id in $message_window
#   no_message_up             succeeds if there is none
#   message_text              prints what that window shows

start_wine_gui() {
    make_work_dir
    make_wine_prefix || fail "no Wine prefix"
    start_xserver "${1:-800x600x24}"
}

windows_name() {
    local path=$1
    echo "Z:${path//\//\\}"
}

start_editor() {
    start_process "$work/editor.log" "$wine" "$@"
    editor_pid=$started_pid
    editor_window=$(wait_for_window_of "$editor_pid" "$editor_caption" 60) ||
        fail "the editor window did not appear: $(cat "$work/editor.log")"
}

read_windows() {
    "$wine" "$window_text" "$editor_title"
}

read_box_names() {
    "$wine" "$window_text" --names "$editor_title"
}

boxes_show() {
    local shown
    shown=$(read_windows | sed -n 's/^  Edit: //p' | paste -sd ' ')
    [[ $shown == "$1" ]] || { echo "the boxes show '$shown'" >&2; return 1; }
}

message_up() {
    message_window=$(xdotool search --onlyvisible --name "$editor_caption" 2>/dev/null |
        grep -vx "$editor_window" | head -n 1) || true
    [[ -n $message_window ]]
}

no_message_up() {
    ! message_up
}

message_text() {
    read_windows | sed -n '/^window #32770$/,/^window /p'
}
