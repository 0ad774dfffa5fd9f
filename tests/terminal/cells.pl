#!/usr/bin/perl
# Turns "tmux capture-pane -p -e -N" output into one line per screen row with
# one word per cell: foreground/background, and "/rev" for reverse video.
# Colours are named black red green yellow blue magenta cyan white (bright-
# for 90-97 and 100-107), colourN for 256-colour codes, default otherwise.
# tmux carries the attributes from one line to the next, and so does this.
use strict;
use warnings;

my @names = qw(black red green yellow blue magenta cyan white);
my ($fg, $bg, $rev) = ('default', 'default', 0);

sub sgr {
    my @p = split /;/, $_[0], -1;
    @p = (0) unless @p;
    while (@p) {
        my $n = shift @p;
        $n = 0 if $n eq '';
        if ($n == 0) { ($fg, $bg, $rev) = ('default', 'default', 0) }
        elsif ($n == 7) { $rev = 1 }
        elsif ($n == 27) { $rev = 0 }
        elsif ($n >= 30 && $n <= 37) { $fg = $names[$n - 30] }
        elsif ($n == 39) { $fg = 'default' }
        elsif ($n >= 40 && $n <= 47) { $bg = $names[$n - 40] }
        elsif ($n == 49) { $bg = 'default' }
        elsif ($n >= 90 && $n <= 97) { $fg = 'bright-' . $names[$n - 90] }
        elsif ($n >= 100 && $n <= 107) { $bg = 'bright-' . $names[$n - 100] }
        elsif (($n == 38 || $n == 48) && @p >= 2 && $p[0] == 5) {
            shift @p;
            my $c = shift @p;
            my $name = $c < 8 ? $names[$c] : "colour$c";
            if ($n == 38) { $fg = $name } else { $bg = $name }
        }
    }
}

while (my $line = <STDIN>) {
    chomp $line;
    my @cells;
    while (length $line) {
        if ($line =~ s/^\e\[([0-9;]*)m//) { sgr($1); next }
        if ($line =~ s/^\e[^a-zA-Z]*[a-zA-Z]//) { next }  # anything else: no cell
        $line =~ s/^.//s;
        push @cells, "$fg/$bg" . ($rev ? '/rev' : '');
    }
    print join(' ', @cells), "\n";
}
