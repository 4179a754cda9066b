#!/usr/bin/perl
# Sets what wixl makes new on every run in an installer's summary
# information: its creation and last-saved times, and the package code (the
# "revision number"), which wixl always draws at random. With the times set
# to SOURCE_DATE_EPOCH and the package code made from the commit, the same
# source gives the same .msi to the byte.
#
# The values are written in place, same type and length as before, so no
# other byte of the file moves. Fails, and leaves the file alone, when the
# summary information is not laid out as expected.
#
# usage: msi-set-summary.pl FILE.msi SECONDS_SINCE_1970 {PACKAGE-CODE}
use strict;
use warnings;

my ($file, $epoch, $code) = @ARGV;
die "usage: $0 FILE.msi SECONDS_SINCE_1970 {PACKAGE-CODE}\n" unless defined $code;
die "$0: not a time: $epoch\n" unless $epoch =~ /^\d+$/;
die "$0: not a package code: $code\n"
    unless $code =~ /^\{[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\}$/;

open(my $in, '<:raw', $file) or die "$0: cannot read $file: $!\n";
my $data = do { local $/; <$in> };
close $in;

# The stream starts with a property set header whose first section is
# identified by the summary information's format id.
my $fmtid = pack('H*', 'e0859ff2f94f6810ab9108002b27b3d9');
my $at = index($data, $fmtid);
die "$0: no summary information in $file\n" if $at < 28;
die "$0: $file has the summary information's id more than once\n"
    if index($data, $fmtid, $at + 1) >= 0;
my $stream = $at - 28;
die "$0: the summary information in $file does not start as a property set\n"
    unless substr($data, $stream, 4) eq "\xfe\xff\x00\x00";

my $section = $stream + unpack('V', substr($data, $at + 16, 4));
my ($size, $count) = unpack('VV', substr($data, $section, 8));
die "$0: the summary information in $file looks damaged\n"
    if $count > 64 || $size > 4096;

use constant { VT_LPSTR => 30, VT_FILETIME => 64 };
use constant { PID_REVNUMBER => 9, PID_CREATE_DTM => 12, PID_LASTSAVE_DTM => 13 };
# Windows counts 100 ns steps from 1601.
my $filetime = ($epoch + 11644473600) * 10_000_000;
my $filetime_bytes = pack('VV', $filetime % 2**32, int($filetime / 2**32));

my %done;
for my $i (0 .. $count - 1) {
    my ($id, $offset) = unpack('VV', substr($data, $section + 8 + 8 * $i, 8));
    my $value = $section + $offset;
    my $type = unpack('V', substr($data, $value, 4));
    if ($id == PID_CREATE_DTM || $id == PID_LASTSAVE_DTM) {
        die "$0: time $id in $file is not a FILETIME\n" unless $type == VT_FILETIME;
        substr($data, $value + 4, 8) = $filetime_bytes;
        $done{$id} = 1;
    } elsif ($id == PID_REVNUMBER) {
        die "$0: the package code in $file is not a string\n" unless $type == VT_LPSTR;
        my $length = unpack('V', substr($data, $value + 4, 4));
        my $old = substr($data, $value + 8, $length);
        die "$0: the package code in $file is not one: $old\n"
            unless $length == length($code) + 1 && $old =~ /^\{[-0-9A-F]{36}\}\0$/;
        substr($data, $value + 8, $length) = "$code\0";
        $done{$id} = 1;
    }
}
for my $id (PID_REVNUMBER, PID_CREATE_DTM, PID_LASTSAVE_DTM) {
    die "$0: $file has no summary property $id\n" unless $done{$id};
}

open(my $out, '>:raw', "$file.new") or die "$0: cannot write $file.new: $!\n";
print $out $data or die "$0: cannot write $file.new: $!\n";
close $out or die "$0: cannot write $file.new: $!\n";
rename("$file.new", $file) or die "$0: cannot replace $file: $!\n";
