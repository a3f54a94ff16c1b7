<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<!-- A translation made for the test alone: a few of Rivek's texts, and the
     main window's own texts, which must never be looked up. -->
<TS version="2.1" language="ja" sourcelanguage="en">
<context>
    <name>rivek::TForm1</name>
    <message>
        <source>Export Practice Audio… (&amp;E)</source>
        <translation>練習音声の書き出し… (&amp;E)</translation>
    </message>
    <message>
        <source>Preferences… (&amp;P)</source>
        <translation>設定… (&amp;P)</translation>
    </message>
    <message>
        <source>Rivek</source>
        <translation>リベック</translation>
    </message>
    <message>
        <source>File (&amp;F)</source>
        <translation>ファイル (&amp;F)</translation>
    </message>
    <message>
        <source>Exit (&amp;X)</source>
        <translation>終了 (&amp;X)</translation>
    </message>
    <message>
        <source>Help (&amp;H)</source>
        <translation>ヘルプ (&amp;H)</translation>
    </message>
    <message>
        <source>Support Page (&amp;S)</source>
        <translation>サポートページ (&amp;S)</translation>
    </message>
    <message>
        <source>About (&amp;A)</source>
        <translation>バージョン情報 (&amp;A)</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>リセット</translation>
    </message>
    <message>
        <source>Frequency [Hz]</source>
        <translation>周波数 [Hz]</translation>
    </message>
    <message>
        <source>Speed [PARIS]</source>
        <translation>速度 [PARIS]</translation>
    </message>
    <message>
        <source>Characters</source>
        <translation>文字数</translation>
    </message>
</context>
<context>
    <name>rivek::PreferencesDialog</name>
    <message>
        <source>Preferences</source>
        <translation>設定</translation>
    </message>
    <message>
        <source>Sound</source>
        <translation>音</translation>
    </message>
</context>
<context>
    <name>rivek::CommandLine</name>
    <message>
        <source>Unknown option &apos;%1&apos;.</source>
        <translation>不明なオプション &apos;%1&apos;。</translation>
    </message>
    <message>
        <source>Try &apos;rivek --help&apos; for more information.
</source>
        <translation>詳しくは &apos;rivek --help&apos; を見てください。
</translation>
    </message>
</context>
</TS>
