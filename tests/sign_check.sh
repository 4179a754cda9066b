#!/usr/bin/env bash
# Signs the build's program and an installer made from it as a release does
# (packaging/sign-windows.sh), with a throwaway self-signed certificate made
# here, and checks:
# - osslsigncode verifies both signatures against that certificate, with
#   SHA-256 digests, and the program unsigned does not verify;
# - the password is not in the output;
# - with SOURCE_DATE_EPOCH set, signing again gives the same bytes;
# - the signed program still starts under Wine, and File > Exit ends it;
# - scripts/release.sh keeps the signing variables from its build steps: its
#   first, cmake, is run as a stand-in that keeps the environment it was
#   given and stops the release there.
#
# usage: sign_check.sh PROGRAM.exe MSI_VERSION_FILE
lib=$(dirname "$0")/lib
source "$lib/common.sh"
source "$lib/xserver.sh"
source "$lib/wine.sh"

program=$(realpath "$1")
version=$(cat "$2")
make_work_dir

# --- a throwaway certificate for code signing, its key under a password ------
openssl rand -hex 16 >"$work/password"
openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj "/CN=Kestrane 4 test signer" \
    -addext "keyUsage=critical,digitalSignature" -addext "extendedKeyUsage=codeSigning" \
    -keyout "$work/key.pem" -out "$work/certificate.pem" 2>"$work/openssl.log" ||
    fail "openssl made no certificate: $(cat "$work/openssl.log")"
openssl pkcs12 -export -inkey "$work/key.pem" -in "$work/certificate.pem" \
    -passout "file:$work/password" -out "$work/signer.p12" 2>"$work/openssl.log" ||
    fail "openssl made no .p12: $(cat "$work/openssl.log")"
rm "$work/key.pem"
export SIGN_PKCS12=$work/signer.p12 SIGN_PASSWORD_FILE=$work/password
unset SIGN_TIMESTAMP_URL

verify() { # verify FILE: the signature holds, against the throwaway certificate
    local out
    out=$(osslsigncode verify -in "$1" -CAfile "$work/certificate.pem" 2>&1) ||
        { echo "$out" >&2; return 1; }
    grep -q 'Message digest algorithm *: SHA256' <<<"$out" ||
        { echo "$out" >&2; return 1; }
}
unsigned_fails() { ! osslsigncode verify -in "$1" -CAfile "$work/certificate.pem" >/dev/null 2>&1; }
no_password_in() { ! grep -qF "$(cat "$SIGN_PASSWORD_FILE")" "$1"; }

# --- the program ------------------------------------------------------------------
mkdir "$work/folder"
signed=$work/folder/kestrane4-editor.exe
cp "$program" "$signed"
check "the program as built does not verify" unsigned_fails "$signed"
"$sources/packaging/sign-windows.sh" "$signed" "Kestrane 4 Editor" >"$work/sign.log" 2>&1 ||
    fail "sign-windows.sh did not sign the program: $(cat "$work/sign.log")"
check "the signed program verifies against the certificate, with SHA-256" verify "$signed"
check "signing prints no password" no_password_in "$work/sign.log"

# --- the installer, made of the signed program, signed too ---------------------
"$sources/packaging/readme-txt.sh" "$sources/README.md" "$work/folder/README.txt"
cp "$sources/LICENSE" "$work/folder/LICENSE.txt"
msi=$work/kestrane4-editor.msi
"$sources/packaging/make-msi.sh" "$work/folder" "$version" "$msi" || fail "make-msi.sh made no installer"
check "the installer as made does not verify" unsigned_fails "$msi"
"$sources/packaging/sign-windows.sh" "$msi" "Kestrane 4 Editor installer" >"$work/sign.log" 2>&1 ||
    fail "sign-windows.sh did not sign the installer: $(cat "$work/sign.log")"
check "the signed installer verifies against the certificate, with SHA-256" verify "$msi"

# --- with a fixed signing time, a signature is the same every time -------------
for n in 1 2; do
    cp "$program" "$work/again$n.exe"
    SOURCE_DATE_EPOCH=1765000000 "$sources/packaging/sign-windows.sh" "$work/again$n.exe" \
        "Kestrane 4 Editor" >"$work/sign.log" 2>&1 ||
        fail "sign-windows.sh did not sign with SOURCE_DATE_EPOCH: $(cat "$work/sign.log")"
    sleep 1
done
check "signing at SOURCE_DATE_EPOCH twice gives the same bytes" \
    same_bytes "$work/again1.exe" "$work/again2.exe"

# --- the signed program starts --------------------------------------------------
make_wine_prefix || fail "no Wine prefix"
start_xserver 800x600x24
start_process "$work/program.log" "$wine" "$signed"
program_pid=$started_pid
window=$(wait_for_window "$editor_caption" 60) ||
    fail "the signed program showed no window: $(cat "$work/program.log")"
xdotool windowfocus --sync "$window" key alt+f
sleep 0.3
xdotool key e
expect_exit "$program_pid" "File > Exit ends the signed program"

# --- a release gives the signing variables to the signing step alone ----------
# Every step before the signing (the set-up, cmake, the compilers) runs after
# the first cmake, which sees what all of them would see.
if git -C "$sources" rev-parse --verify -q HEAD >/dev/null; then
    mkdir "$work/bin" "$work/tmp"
    printf '#!/bin/sh\nenv >%q\nexit 1\n' "$work/cmake-environment" >"$work/bin/cmake"
    chmod +x "$work/bin/cmake"
    status=0
    PATH=$work/bin:$PATH TMPDIR=$work/tmp SIGN_TIMESTAMP_URL=http://timestamp.invalid \
        "$sources/scripts/release.sh" >"$work/release.log" 2>&1 || status=$?
    check "the release stops at the stand-in cmake (it ended with status $status: $(cat "$work/release.log"))" \
        test -s "$work/cmake-environment"
    no_signing_variables() {
        ! grep -E '^SIGN_(PKCS12|PASSWORD_FILE|TIMESTAMP_URL)=' "$work/cmake-environment" >&2
    }
    check "the release's build steps do not see SIGN_PKCS12, SIGN_PASSWORD_FILE or SIGN_TIMESTAMP_URL" \
        no_signing_variables
    check "the release prints no password" no_password_in "$work/release.log"
else
    echo "not a git clone: the release's environment is not checked"
fi
checks_passed
