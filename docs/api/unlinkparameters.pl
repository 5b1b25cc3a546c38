#!/usr/bin/perl
# SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
# SPDX-License-Identifier: LGPL-2.1-or-later
#
# perl unlinkparameters.pl DIRECTORY
#
# Doxygen links a parameter name in a declaration to any member of the
# class or its bases that has the same name: the "parent" of
# "QObject *parent" to QAbstractItemModel::parent(), the "index" of
# "const QModelIndex &index" to QAbstractItemModel::index(). Such a link
# leads the reader astray, so it goes from every declaration of the HTML
# files of DIRECTORY: a link right after a type ("*", "&", a builtin type
# or a linked type and a space) and before ",", ")" or "=" is a name. In
# the code of the examples and headers the same goes for a link to a
# function that is not called there (no "(" follows) nor named by its
# class ("Class::name"): the "parent" of "dialog(parent)", the "Q_SLOTS"
# of "private Q_SLOTS:". Prose is left as it is.

use strict;
use warnings;

my $directory = shift or die "usage: unlinkparameters.pl DIRECTORY\n";
my $builtin = qr/(?:unsigned |signed )?(?:int|bool|uint|char|short|long|qint64|quint64|qreal|double|float|qsizetype)/;
my $declaration = qr/class="(?:memItemRight|memname|entry)"/;

opendir(my $dir, $directory) or die "unlinkparameters.pl: cannot read $directory: $!\n";
for my $name (grep { /\.html$/ } readdir($dir)) {
    my $path = "$directory/$name";
    open(my $in, '<', $path) or die "unlinkparameters.pl: cannot read $path: $!\n";
    my @lines = <$in>;
    close($in);
    my $changed = 0;
    for (@lines) {
        if (/$declaration/) {
            $changed += s{(\*|&amp;|</a> |\b$builtin )<a class="el(?:Ref)?" href="[^"]*">(\w+)</a>(?=[,)=])}{$1$2}g;
        }
        if (/hl_functionRef/) {
            $changed += s{(?<!::)(?<!\.)(?<!-&gt;)<a class="code hl_functionRef" href="[^"]*">(\w+)</a>(?!\()}{$1}g;
        }
    }
    next unless $changed;
    open(my $out, '>', $path) or die "unlinkparameters.pl: cannot write $path: $!\n";
    print $out @lines;
    close($out) or die "unlinkparameters.pl: cannot write $path: $!\n";
}
closedir($dir);
