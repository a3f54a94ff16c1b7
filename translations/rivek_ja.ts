<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ja" sourcelanguage="en">
<context>
    <name>HistoryMessages</name>
    <message>
        <source>History is not being recorded: Record History is switched off in the Practice menu.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>History is not being recorded: there is no home folder to keep it in.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>History is not being recorded: the folder %1 cannot be made (%2).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>History is not being recorded: %1 is a folder, not a history file.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>History is not being recorded: %1 is not a regular file (a FIFO or a device, say), which Rivek leaves alone.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>History is not being recorded: %1 is an SQLite database of another program, which Rivek leaves alone.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>History is not being recorded: %1 was written by a newer Rivek, which this one leaves alone.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>History is not being recorded: %1 is damaged and could not be set aside (%2).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>History is not being recorded: %1 is damaged and could not be set aside.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>History is not being recorded: the disk that holds %1 is full.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>History is not being recorded: another program, perhaps a second Rivek, has kept %1 locked for too long.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>History is not being recorded: %1 is read-only (%2).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>History is not being recorded: the folder %1 cannot be written to (%2).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>History is not being recorded: %1 cannot be opened for writing (%2).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>History is not being recorded: %1 cannot be opened for writing.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>History is not being recorded: %1 cannot be written (%2).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>History is not being recorded: %1 cannot be written.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>History is not being recorded: %1 could not be written (%2).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>History is not being recorded: %1 could not be written.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>History is not being recorded: %1 could not be used.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 trials could not be kept.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The history file was damaged; it was kept as %1 and a new history was started.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The history file was removed while Rivek ran; a new history was started in its place.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Rivek is bringing the history up to date, which takes a while for a long one; the trials of the drill are written once it is done.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The history is being cleared…</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Material</name>
    <message>
        <source>(empty pool)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Random Groups</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Words</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Callsigns</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>QSO</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Text</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Wabun</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Single Characters</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>MaterialMenu</name>
    <message>
        <source>1 Group</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 Groups</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>1 Minute</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 Minutes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Endless (&amp;E)</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>PreferencesStore</name>
    <message>
        <source>Rivek did not save the preferences: %1 is a link that another user owns, in a folder where everyone may add files (or a loop of links), and Rivek does not follow it.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Rivek did not save the preferences: %1 is not a regular file (a folder, a FIFO or a device), and Rivek never writes over one.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Rivek could not save the preferences: %1 is read-only.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Rivek did not save the preferences: %1 is larger than 1 MB, so it is no preferences file of Rivek&apos;s, and Rivek left it as it is.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Rivek could not save the preferences in %1 (its folder may be missing or read-only, or the disk full).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 They apply until Rivek closes.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>rivek::CharacterSetMenu</name>
    <message>
        <source>   ◀ offered</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Lesson %1: adds %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Lesson %1: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Koch lesson %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>(the character sets are not installed)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Koch Lessons (&amp;K)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Character Set</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The next group is drawn from %1. Your own Rivek.dat was kept as Rivek.dat.bak in the same folder.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Letters A-Z (default)</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>rivek::CommandLine</name>
    <message>
        <source>Usage: rivek [--help] [--version]

Rivek, a trainer for copying Morse code by ear, opens its window. It
takes no files or other arguments: it keeps its settings in Rivek.ini and
reads the characters to practise from Rivek.dat, both in the folder it
is started from.

Options:
  -h, --help     show this help and exit
  -v, --version  show the version and exit

Qt&apos;s standard options, such as -platform and -style, are taken too.
See also: man rivek, rivek-tool --help.
</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Try &apos;rivek --help&apos; for more information.
</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unknown option &apos;%1&apos;.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unknown options: %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>unexpected argument &apos;%1&apos;: Rivek takes no files or other arguments; it uses Rivek.ini and Rivek.dat in the folder it is started from.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>no graphical display was found; Rivek runs in a desktop session (X11 with DISPLAY set, or Wayland with WAYLAND_DISPLAY set)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the X11 display %1 could not be reached; Rivek needs a desktop session that is running and lets this user in</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the Wayland display %1 could not be reached; Rivek needs a desktop session that is running and lets this user in</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>rivek::CsvExport</name>
    <message>
        <source>Export the History as CSV</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CSV files (*.csv);;All files (*)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Exporting the history to %1 …</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 trials exported to %2.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The export was cancelled; %1 was left as it was.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Rivek did not export the history: %1 is not a file that Rivek can write over (a FIFO or a device, say). Choose another name.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The history could not be exported to %1: %2.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The history could not be written to %1 (is the disk full?); the file was left as it was.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The history could not be read to its end, so %1 was left as it was.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Export CSV</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>rivek::ExportDialog</name>
    <message>
        <source>Export Practice Audio</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Groups:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> s</source>
        <comment>seconds, after the pause</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Pause between groups:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Browse…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;File:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>From the window:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Export</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The answer key goes beside it: %1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>rivek::FileMessages</name>
    <message>
        <source>not a regular file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>standard output is closed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>not followed: a link that another user owns, in a folder where everyone may add files</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>a link that cannot be read</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>too many levels of symbolic links</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>replaced by a symbolic link while it was being opened</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>replaced by another file while it was being opened</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>is a folder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>folder does not exist</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>stopped</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>too long for a WAV file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the sound file library could not encode the audio</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the answer key and the audio would be the same file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the file could not be written</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1.</source>
        <comment>a reason as a sentence</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 h %2 min</source>
        <comment>hours and minutes of audio</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 min %2 s</source>
        <comment>minutes and seconds of audio</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 s</source>
        <comment>seconds of audio</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the current folder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Rivek.dat in %1 is not a file Rivek can read whole (it may be larger than 16 MB, or a link that another user planted in a folder everyone may write to), so no copy of it could be kept; it was left as it is.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The copy Rivek.dat.bak of your Rivek.dat could not be written in %1, so Rivek.dat was left as it is.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Rivek.dat could not be written in %1 (the folder or the file may be read-only, or the disk full); it stays as it was.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>rivek::MaterialMenu</name>
    <message>
        <source>Material (&amp;M)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Session Length (&amp;E)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Practise a Text</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Text files (*.txt);;All files (*)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Rivek could not read the material “%1”. The next groups are random groups from the character set.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This version of Rivek has no material “%1”. The next groups are random groups from the character set.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Material</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Items</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Other Length…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Session Length</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>groups</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>minutes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;End after:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Other Length: %1…</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>rivek::PracticeExport</name>
    <message>
        <source>Export Practice Audio</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 or %2</source>
        <comment>the last of a list of extensions</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>, </source>
        <comment>between extensions</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 Hz, speed %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>, Farnsworth %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>, rise time %1 ms</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 characters a group from %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Abbreviated numerals</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Standard numerals</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>There is no character to send: the first line of Rivek.dat has no character with a Morse code.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Choose the file to write the practice audio to.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Rivek cannot tell the format from the name %1. End the name in %2.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The sound file library on this system does not write %1 files. End the name in %2.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The folder %1 does not exist.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 is not a file that Rivek can write over. Choose another name.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The answer key %1 and the audio %2 would be the same file (a link leads from one to the other), so one would replace the other. Choose another name.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>These settings make a group too long to sound.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The audio would last %1, more than a %2 file holds (%3). Export fewer groups or choose another format.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 exists already. Replace it?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 and %2 exist already. Replace them?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Writing %1 groups, %2 of audio, to %3 and the answer key to %4…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Written: %1, %2 of audio, and its answer key %3, in the folder %4.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Close</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Rivek could not write %1.

%2</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>rivek::PracticeMenu</name>
    <message>
        <source>Practice (&amp;P)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hear Again (&amp;H)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Pause After Each Answer (&amp;P)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Statistics… (&amp;S)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Character Set (&amp;C)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Practise Weak Characters (&amp;W)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Record History (&amp;R)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Clear History… (&amp;L)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Clear History</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Remove every trial from the history in %1?

The trials of every drill go, also those recorded by another Rivek, and the statistics start again from nothing. This cannot be undone.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Clearing the history in %1…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The history could not be cleared. %1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>rivek::PreferencesDialog</name>
    <message>
        <source>Preferences</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sound</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Farnsworth spacing</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> PARIS</source>
        <comment>after the effective speed</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Effective speed:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> ms</source>
        <comment>milliseconds, after the rise time</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Rise and fall time:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>0 ms keys hard, as Rivek always has; 5 ms sounds without clicks.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> %</source>
        <comment>percent, after the volume</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Volume:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Off: the gaps between characters belong to the speed, %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>At or above the speed, %1, the spacing stays as it is.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Characters keep the speed, %1; the gaps between them stretch so that the text comes at %2.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>rivek::SessionSummary</name>
    <message>
        <source>space</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Session Summary</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1: 1 group in %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1: %2 groups in %3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 % right</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 of %2 characters right.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Whole items copied: %1 % (%2 of %3 items without an error)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 %2 % (%3 of %4)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Every character was right.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Worst characters: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Earlier sessions of this material: asking the history…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Next Session</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This is your first session of this material in the history.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>better than their mean, %1 %.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>below their mean, %1 %.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the same as their mean.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The last session of this material: %1 %.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The last %1 sessions of this material: %2 % (oldest first); this one is %3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>You copy 90 % of the last 100 characters of this lesson: Koch lesson %1 is offered.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Go to Lesson %1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>rivek::StatisticsWindow</name>
    <message>
        <source>%1 %</source>
        <comment>a percentage</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Rivek — Statistics</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Speed:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Export CSV…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>All speeds</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Groups</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Characters sent</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Right</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Wrong</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Missing</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Extra typed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This drill</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>All time</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Character</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sent</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Taken for</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Characters</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Times</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>C&amp;onfusions</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>P&amp;rogress</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Every scored trial is recorded in %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 trials wait to be written.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 (%2 groups)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 ×%2</source>
        <comment>a character typed, and how many times</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No characters sent yet</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Errors of each character, the worst first</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>taken for another</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>missing</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No days practised yet</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Progress over the days</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>% of characters right</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>speed [PARIS], mean</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>right</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>speed [PARIS]</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The Koch lessons are under Practice › Character Set; in a lesson, Rivek offers the next one once you copy 90 of the last 100 characters right.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Koch lesson %1: nothing sent in it yet.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Koch lesson %1: %2 of the last %3 characters right (%4 sent in this lesson).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The next lesson is offered at 90 right of the last 100.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This is the last lesson: every character is yours.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>You are ready for lesson %1: Practice › Character Set › Koch Lessons.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Material:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>All material</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 %2 (%3 of %4)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Whole items copied, without a single error: %1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>rivek::TForm1</name>
    <message>
        <source>Export Practice Audio… (&amp;E)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Preferences… (&amp;P)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Rivek could not finish this step. The drill goes on from where it was.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No program was found to open the user guide.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The desktop could not open the user guide (xdg-open ended with status %1).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The desktop could not open the user guide (xdg-open stopped unexpectedly).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The desktop could not open the user guide (xdg-open could not be started).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Support Page</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 Open it in a web browser; it is here:

%2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Copy Path</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Preferences</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
