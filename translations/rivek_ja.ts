<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ja" sourcelanguage="en">
<context>
    <name>BandPreset</name>
    <message>
        <source>Clean</source>
        <translation>クリーン</translation>
    </message>
    <message>
        <source>Quiet band</source>
        <translation>静かなバンド</translation>
    </message>
    <message>
        <source>Weak DX</source>
        <translation>弱い DX</translation>
    </message>
    <message>
        <source>Summer static</source>
        <translation>夏の空電</translation>
    </message>
    <message>
        <source>Busy contest</source>
        <translation>混雑したコンテスト</translation>
    </message>
    <message>
        <source>Hand key</source>
        <translation>縦振り電鍵</translation>
    </message>
</context>
<context>
    <name>ContestSettings</name>
    <message>
        <source>WPX: RST and serial number</source>
        <translation>WPX：RST とシリアル番号</translation>
    </message>
    <message>
        <source>CQ WW: RST and CQ zone</source>
        <translation>CQ WW：RST と CQ ゾーン</translation>
    </message>
    <message>
        <source>ALL JA: RST, prefecture and power</source>
        <translation>ALL JA：RST、都府県支庁番号、空中線電力</translation>
    </message>
    <message>
        <source>P: 5 W at most</source>
        <translation>P：5 W 以下</translation>
    </message>
    <message>
        <source>L: 10 W at most</source>
        <translation>L：10 W 以下</translation>
    </message>
    <message>
        <source>M: 100 W at most</source>
        <translation>M：100 W 以下</translation>
    </message>
    <message>
        <source>H: more than 100 W</source>
        <translation>H：100 W を超える</translation>
    </message>
    <message>
        <source>Ladder &amp;step:</source>
        <translation>ラダーの段(&amp;S):</translation>
    </message>
    <message>
        <source>The Callsign Ladder&apos;s speed rises by this much after a call copied right and falls by it after a wrong one.</source>
        <translation>コールサイン・ラダーの速度は、正しく受信するとこの分だけ上がり、誤るとこの分だけ下がります。</translation>
    </message>
    <message>
        <source> chars/min</source>
        <comment>after the ladder&apos;s step</comment>
        <translation> 字/分</translation>
    </message>
    <message>
        <source>Your &amp;call:</source>
        <translation>あなたのコールサイン(&amp;C):</translation>
    </message>
    <message>
        <source>The call you run the pile-up with: 3 to 15 letters, digits and /, with a letter and a digit, as JA1ABC or DL/JA1ABC.</source>
        <translation>パイルアップで使うあなたのコールサイン：英字・数字・/ の 3～15 文字で、英字と数字を含むもの（JA1ABC、DL/JA1ABC など）。</translation>
    </message>
    <message>
        <source>Con&amp;test:</source>
        <translation>コンテスト(&amp;T):</translation>
    </message>
    <message>
        <source>&amp;Activity:</source>
        <translation>呼ぶ局の数(&amp;A):</translation>
    </message>
    <message>
        <source>How many stations may call you at once.</source>
        <translation>同時にあなたを呼ぶ局の最大数です。</translation>
    </message>
    <message>
        <source>C&amp;ut numbers (T for 0, N for 9)</source>
        <translation>数字の略体 (&amp;U)（0 を T、9 を N）</translation>
    </message>
    <message>
        <source>Your CQ &amp;zone:</source>
        <translation>あなたの CQ ゾーン(&amp;Z):</translation>
    </message>
    <message>
        <source>From the call</source>
        <comment>the CQ zone at 0</comment>
        <translation>コールサインから</translation>
    </message>
    <message>
        <source>Your &amp;prefecture:</source>
        <translation>あなたの都府県支庁番号(&amp;P):</translation>
    </message>
    <message>
        <source>Your po&amp;wer:</source>
        <translation>あなたの空中線電力(&amp;W):</translation>
    </message>
    <message>
        <source>&amp;Run length:</source>
        <translation>実行の長さ(&amp;R):</translation>
    </message>
    <message>
        <source> min</source>
        <comment>minutes, after the run&apos;s length</comment>
        <translation> 分</translation>
    </message>
    <message>
        <source>WPX</source>
        <translation>WPX</translation>
    </message>
    <message>
        <source>CQ WW</source>
        <translation>CQ WW</translation>
    </message>
    <message>
        <source>ALL JA</source>
        <translation>ALL JA</translation>
    </message>
    <message>
        <source>Callsign Ladder</source>
        <translation>コールサイン・ラダー</translation>
    </message>
    <message>
        <source>Pile-up run</source>
        <translation>パイルアップ</translation>
    </message>
    <message>
        <source>The contest whose exchange the callers and you send.</source>
        <translation>呼ぶ局とあなたが送るコンテストナンバーの種類です。</translation>
    </message>
    <message>
        <source>Numbers are sent as operators send them to be quick: 5NN TT1 for 599 001.</source>
        <translation>数字を運用者が手早く送るときの略体で送ります：599 001 は 5NN TT1 です。</translation>
    </message>
    <message>
        <source>The CQ zone you send in CQ WW; at 0 Rivek takes it from your call.</source>
        <translation>CQ WW で送る CQ ゾーンです。0 なら Rivek がコールサインから求めます。</translation>
    </message>
    <message>
        <source>The prefecture number, 01 to 47, you send in the ALL JA.</source>
        <translation>ALL JA で送る都府県支庁番号（01～47）です。</translation>
    </message>
    <message>
        <source>The power letter you send after your prefecture in the ALL JA.</source>
        <translation>ALL JA で都府県支庁番号の後に送る空中線電力の記号です。</translation>
    </message>
    <message>
        <source>A pile-up run ends after this many minutes, and its log is checked.</source>
        <translation>パイルアップはこの分数で終わり、ログが照合されます。</translation>
    </message>
</context>
<context>
    <name>DesignedLabels</name>
    <message>
        <source>Wrong: characters of this drill taken for another one</source>
        <translation>誤字：この練習で別の文字と取り違えた文字の数</translation>
    </message>
    <message>
        <source>Missing: characters of this drill that were sent but not typed</source>
        <translation>脱字：この練習で送信されたのに入力されなかった文字の数</translation>
    </message>
    <message>
        <source>Penalty: 3 × wrong + missing</source>
        <translation>減点：3 × 誤字 ＋ 脱字</translation>
    </message>
    <message>
        <source>No.: the number of the group being answered</source>
        <translation>No.：いま解答しているグループの番号</translation>
    </message>
    <message>
        <source>Sent: the group as it was sent</source>
        <translation>正解：送信されたグループ</translation>
    </message>
    <message>
        <source>Corrected: your answer checked against the group, each error marked</source>
        <translation>添削：グループと照らし合わせた解答。誤りごとに印が付きます</translation>
    </message>
    <message>
        <source>Answer: type what you heard, then press Enter</source>
        <translation>入力：聞き取った文字を入力し、Enter を押します</translation>
    </message>
    <message>
        <source>Short digits: 1, 2, 3, 7, 8, 9 and 0 are sent in their short codes (1 ·−, 9 −·, 0 −)</source>
        <translation>数字略体：1、2、3、7、8、9、0 を略体の符号で送信します（1 ·−、9 −·、0 −）</translation>
    </message>
</context>
<context>
    <name>HistoryMessages</name>
    <message>
        <source>History is not being recorded: Record History is switched off in the Practice menu.</source>
        <translation>履歴は記録されていません：［練習］メニューの［履歴を記録］がオフです。</translation>
    </message>
    <message>
        <source>History is not being recorded: there is no home folder to keep it in.</source>
        <translation>履歴は記録されていません：履歴を置くホームフォルダーがありません。</translation>
    </message>
    <message>
        <source>History is not being recorded: the folder %1 cannot be made (%2).</source>
        <translation>履歴は記録されていません：フォルダー %1 を作れません（%2）。</translation>
    </message>
    <message>
        <source>History is not being recorded: %1 is a folder, not a history file.</source>
        <translation>履歴は記録されていません：%1 はフォルダーで、履歴ファイルではありません。</translation>
    </message>
    <message>
        <source>History is not being recorded: %1 is not a regular file (a FIFO or a device, say), which Rivek leaves alone.</source>
        <translation>履歴は記録されていません：%1 は通常のファイルではない（FIFO やデバイスなど）ため、Rivek は手を付けません。</translation>
    </message>
    <message>
        <source>History is not being recorded: %1 is an SQLite database of another program, which Rivek leaves alone.</source>
        <translation>履歴は記録されていません：%1 は別のプログラムの SQLite データベースのため、Rivek は手を付けません。</translation>
    </message>
    <message>
        <source>History is not being recorded: %1 was written by a newer Rivek, which this one leaves alone.</source>
        <translation>履歴は記録されていません：%1 はより新しい Rivek が書いたもので、この Rivek は手を付けません。</translation>
    </message>
    <message>
        <source>History is not being recorded: %1 is damaged and could not be set aside (%2).</source>
        <translation>履歴は記録されていません：%1 は壊れていて、別名で残すこともできませんでした（%2）。</translation>
    </message>
    <message>
        <source>History is not being recorded: %1 is damaged and could not be set aside.</source>
        <translation>履歴は記録されていません：%1 は壊れていて、別名で残すこともできませんでした。</translation>
    </message>
    <message>
        <source>History is not being recorded: the disk that holds %1 is full.</source>
        <translation>履歴は記録されていません：%1 のあるディスクがいっぱいです。</translation>
    </message>
    <message>
        <source>History is not being recorded: another program, perhaps a second Rivek, has kept %1 locked for too long.</source>
        <translation>履歴は記録されていません：別のプログラム（もう一つの Rivek かもしれません）が %1 を長くロックしたままです。</translation>
    </message>
    <message>
        <source>History is not being recorded: %1 is read-only (%2).</source>
        <translation>履歴は記録されていません：%1 は読み取り専用です（%2）。</translation>
    </message>
    <message>
        <source>History is not being recorded: the folder %1 cannot be written to (%2).</source>
        <translation>履歴は記録されていません：フォルダー %1 に書き込めません（%2）。</translation>
    </message>
    <message>
        <source>History is not being recorded: %1 cannot be opened for writing (%2).</source>
        <translation>履歴は記録されていません：%1 を書き込み用に開けません（%2）。</translation>
    </message>
    <message>
        <source>History is not being recorded: %1 cannot be opened for writing.</source>
        <translation>履歴は記録されていません：%1 を書き込み用に開けません。</translation>
    </message>
    <message>
        <source>History is not being recorded: %1 cannot be written (%2).</source>
        <translation>履歴は記録されていません：%1 に書き込めません（%2）。</translation>
    </message>
    <message>
        <source>History is not being recorded: %1 cannot be written.</source>
        <translation>履歴は記録されていません：%1 に書き込めません。</translation>
    </message>
    <message>
        <source>History is not being recorded: %1 could not be written (%2).</source>
        <translation>履歴は記録されていません：%1 に書き込めませんでした（%2）。</translation>
    </message>
    <message>
        <source>History is not being recorded: %1 could not be written.</source>
        <translation>履歴は記録されていません：%1 に書き込めませんでした。</translation>
    </message>
    <message>
        <source>History is not being recorded: %1 could not be used.</source>
        <translation>履歴は記録されていません：%1 を使えませんでした。</translation>
    </message>
    <message>
        <source>%1 trials could not be kept.</source>
        <translation>%1 回分の試行を残せませんでした。</translation>
    </message>
    <message>
        <source>The history file was damaged; it was kept as %1 and a new history was started.</source>
        <translation>履歴ファイルが壊れていました。%1 として残し、新しい履歴を始めました。</translation>
    </message>
    <message>
        <source>The history file was removed while Rivek ran; a new history was started in its place.</source>
        <translation>Rivek の実行中に履歴ファイルが削除されました。同じ場所で新しい履歴を始めました。</translation>
    </message>
    <message>
        <source>Rivek is bringing the history up to date (%1% done), which takes a while for a long one; the trials of the drill are written once it is done.</source>
        <translation>Rivek は履歴を新しい形式に更新しています（%1% 完了）。長い履歴では時間がかかります。終わり次第、この練習の試行を書き込みます。</translation>
    </message>
    <message>
        <source>The history is being cleared…</source>
        <translation>履歴を消去しています…</translation>
    </message>
</context>
<context>
    <name>KeyNames</name>
    <message>
        <source>Left Ctrl</source>
        <translation>左 Ctrl</translation>
    </message>
    <message>
        <source>Right Ctrl</source>
        <translation>右 Ctrl</translation>
    </message>
    <message>
        <source>Left Shift</source>
        <translation>左 Shift</translation>
    </message>
    <message>
        <source>Right Shift</source>
        <translation>右 Shift</translation>
    </message>
    <message>
        <source>Left Alt</source>
        <translation>左 Alt</translation>
    </message>
    <message>
        <source>Left arrow</source>
        <translation>← キー</translation>
    </message>
    <message>
        <source>Right arrow</source>
        <translation>→ キー</translation>
    </message>
    <message>
        <source>Up arrow</source>
        <translation>↑ キー</translation>
    </message>
    <message>
        <source>Down arrow</source>
        <translation>↓ キー</translation>
    </message>
    <message>
        <source>Space</source>
        <translation>スペース</translation>
    </message>
</context>
<context>
    <name>Material</name>
    <message>
        <source>(empty pool)</source>
        <translation>（出題文字なし）</translation>
    </message>
    <message>
        <source>Random Groups</source>
        <translation>ランダムなグループ</translation>
    </message>
    <message>
        <source>Words</source>
        <translation>単語</translation>
    </message>
    <message>
        <source>Callsigns</source>
        <translation>コールサイン</translation>
    </message>
    <message>
        <source>QSO</source>
        <translation>QSO（交信文）</translation>
    </message>
    <message>
        <source>Text</source>
        <translation>テキスト</translation>
    </message>
    <message>
        <source>Wabun</source>
        <translation>和文</translation>
    </message>
    <message>
        <source>Single Characters</source>
        <translation>1 文字ずつ</translation>
    </message>
    <message>
        <source>Word List</source>
        <translation>単語リスト</translation>
    </message>
    <message>
        <source>Top 100 Words</source>
        <translation>よく使う単語 100</translation>
    </message>
    <message>
        <source>Top 500 Words</source>
        <translation>よく使う単語 500</translation>
    </message>
    <message>
        <source>Top 1000 Words</source>
        <translation>よく使う単語 1000</translation>
    </message>
    <message>
        <source>Abbreviations and Q-Codes</source>
        <translation>略語と Q 符号</translation>
    </message>
    <message>
        <source>100</source>
        <translation>100</translation>
    </message>
    <message>
        <source>500</source>
        <translation>500</translation>
    </message>
    <message>
        <source>1000</source>
        <translation>1000</translation>
    </message>
    <message>
        <source>(Abbreviations)</source>
        <translation>（略語）</translation>
    </message>
    <message>
        <source>Callsign Forms</source>
        <translation>コールサインの形</translation>
    </message>
    <message>
        <source>Portable and Special Calls (/P, /QRP, /MM, F/)</source>
        <translation>移動・特別な形のコール（/P、/QRP、/MM、F/）</translation>
    </message>
    <message>
        <source>/P</source>
        <translation>/P</translation>
    </message>
    <message>
        <source>QSO Style</source>
        <translation>QSO の種類</translation>
    </message>
    <message>
        <source>Ragchew</source>
        <translation>ラグチュー</translation>
    </message>
    <message>
        <source>Contest Exchange</source>
        <translation>コンテストの交換</translation>
    </message>
    <message>
        <source>Contest</source>
        <translation>コンテスト</translation>
    </message>
    <message>
        <source>Cut Numbers (5NN, T for 0)</source>
        <translation>カットナンバー（5NN、0 を T）</translation>
    </message>
    <message>
        <source>5NN</source>
        <translation>5NN</translation>
    </message>
    <message>
        <source>Wabun List</source>
        <translation>和文の種類</translation>
    </message>
    <message>
        <source>Common Words</source>
        <translation>よく使う単語</translation>
    </message>
    <message>
        <source>QSO Phrases</source>
        <translation>交信の言い回し</translation>
    </message>
    <message>
        <source>Phrases</source>
        <translation>言い回し</translation>
    </message>
    <message>
        <source>Random groups of the character set&apos;s characters.</source>
        <translation>文字セットの文字によるランダムなグループ。</translation>
    </message>
    <message>
        <source>Common English words and the abbreviations of the air.</source>
        <translation>よく使う英単語と、無線で使う略語。</translation>
    </message>
    <message>
        <source>Amateur radio callsigns, drawn at random.</source>
        <translation>アマチュア無線のコールサインをランダムに。</translation>
    </message>
    <message>
        <source>The text of a contact between two stations, line by line.</source>
        <translation>2 局の交信（QSO）の文を 1 行ずつ。</translation>
    </message>
    <message>
        <source>A text file of your own, sent word by word.</source>
        <translation>自分のテキストファイルを単語ごとに送ります。</translation>
    </message>
    <message>
        <source>Japanese words in kana, in the kana code.</source>
        <translation>日本語の言葉をカナで、和文符号で送ります。</translation>
    </message>
    <message>
        <source>One character at a time, answered by its key alone, without Enter.</source>
        <translation>1 文字ずつ送り、Enter なしでその文字のキーだけで答えます。</translation>
    </message>
</context>
<context>
    <name>PreferencesStore</name>
    <message>
        <source>Rivek did not save the preferences: %1 is a link that another user owns, in a folder where everyone may add files (or a loop of links), and Rivek does not follow it.</source>
        <translation>Rivek は設定を保存しませんでした：%1 は誰でもファイルを置けるフォルダーにある、別のユーザーのリンク（またはリンクの循環）で、Rivek はたどりません。</translation>
    </message>
    <message>
        <source>Rivek did not save the preferences: %1 is not a regular file (a folder, a FIFO or a device), and Rivek never writes over one.</source>
        <translation>Rivek は設定を保存しませんでした：%1 は通常のファイルではなく（フォルダー、FIFO、デバイス）、Rivek はそれを上書きしません。</translation>
    </message>
    <message>
        <source>Rivek could not save the preferences: %1 is read-only.</source>
        <translation>Rivek は設定を保存できませんでした：%1 は読み取り専用です。</translation>
    </message>
    <message>
        <source>Rivek did not save the preferences: %1 is larger than 1 MB, so it is no preferences file of Rivek&apos;s, and Rivek left it as it is.</source>
        <translation>Rivek は設定を保存しませんでした：%1 は 1 MB を超えていて Rivek の設定ファイルではないため、そのままにしました。</translation>
    </message>
    <message>
        <source>Rivek could not save the preferences in %1 (its folder may be missing or read-only, or the disk full).</source>
        <translation>Rivek は設定を %1 に保存できませんでした（フォルダーがない、読み取り専用、またはディスクがいっぱいかもしれません）。</translation>
    </message>
    <message>
        <source>%1 They apply until Rivek closes.</source>
        <translation>%1 設定は Rivek を閉じるまで有効です。</translation>
    </message>
</context>
<context>
    <name>RecognitionGrades</name>
    <message>
        <source>&amp;Instant under:</source>
        <translation>即座とする上限(&amp;I):</translation>
    </message>
    <message>
        <source>A character whose key comes this soon after the end of its sound is recognised instantly.</source>
        <translation>音の終わりからこの時間未満でキーを押した文字は「即座」に聞き取れたとします。</translation>
    </message>
    <message>
        <source> ms</source>
        <comment>milliseconds, after a time</comment>
        <translation> ms</translation>
    </message>
    <message>
        <source>&amp;Good under:</source>
        <translation>良好とする上限(&amp;G):</translation>
    </message>
    <message>
        <source>A character answered later than instantly but this soon is recognised well; later still, slowly.</source>
        <translation>「即座」より遅くてもこの時間未満なら「良好」、それより遅ければ「遅い」とします。</translation>
    </message>
    <message>
        <source>&amp;Leave out times over:</source>
        <translation>これより長い時間を除く(&amp;L):</translation>
    </message>
    <message>
        <source>A longer time is copying behind, not recognising: it stays out of the medians and is counted apart.</source>
        <translation>これより長い時間は聞き取りではなく遅れ受信です。中央値から除き、別に数えます。</translation>
    </message>
    <message>
        <source>None left out</source>
        <translation>除かない</translation>
    </message>
    <message>
        <source>Recognition grades</source>
        <translation>聞き取りの評価</translation>
    </message>
    <message>
        <source>Times run from the end of a character&apos;s sound to its key, less your typing baseline once Practice › Measure My Typing has measured it.</source>
        <translation>時間は文字の音の終わりからキーまでです。［練習］›［自分の入力速度を測る］で入力の基準値を測ってあれば、それを差し引きます。</translation>
    </message>
</context>
<context>
    <name>ScreenReader</name>
    <message>
        <source>From %1 to %2.</source>
        <translation>%1 から %2 まで。</translation>
    </message>
    <message>
        <source>Answer</source>
        <translation>入力</translation>
    </message>
    <message>
        <source>Type the group you heard and press Enter: the answer is checked and the next group sounds.</source>
        <translation>聞き取った組を入力して Enter を押すと、採点され次の組が鳴ります。</translation>
    </message>
    <message>
        <source>Result</source>
        <translation>結果</translation>
    </message>
    <message>
        <source>Line 1 is the group sent, line 2 your answer corrected: wrong characters red and underlined, missing ones blue and struck through.</source>
        <translation>1 行目は送信した組、2 行目は添削した入力です。誤字は赤の下線、脱字は青の取り消し線です。</translation>
    </message>
    <message>
        <source>Frequency in hertz</source>
        <translation>周波数 (Hz)</translation>
    </message>
    <message>
        <source>The pitch of the tone.</source>
        <translation>音の高さ。</translation>
    </message>
    <message>
        <source>Speed in PARIS characters per minute</source>
        <translation>速度 (PARIS 毎分の文字数)</translation>
    </message>
    <message>
        <source>How fast the characters are sent.</source>
        <translation>文字を送る速さ。</translation>
    </message>
    <message>
        <source>Characters per group</source>
        <translation>1 組の文字数</translation>
    </message>
    <message>
        <source>How many characters each group has.</source>
        <translation>1 組に含まれる文字の数。</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>リセット</translation>
    </message>
    <message>
        <source>Starts a new drill: the counts go back to nothing.</source>
        <translation>新しい練習を始めます。数は 0 に戻ります。</translation>
    </message>
    <message>
        <source>Abbreviated numerals</source>
        <translation>数字略体</translation>
    </message>
    <message>
        <source>Sends the digits in their short forms, as cut numbers.</source>
        <translation>数字を略体（短縮形）で送ります。</translation>
    </message>
</context>
<context>
    <name>SendingSettings</name>
    <message>
        <source>Straight key</source>
        <translation>縦振れ電鍵</translation>
    </message>
    <message>
        <source>Iambic A</source>
        <translation>スクイーズ A（Iambic A）</translation>
    </message>
    <message>
        <source>Iambic B</source>
        <translation>スクイーズ B（Iambic B）</translation>
    </message>
    <message>
        <source>Bug</source>
        <translation>バグキー</translation>
    </message>
    <message>
        <source>Ultimatic</source>
        <translation>アルティマティック</translation>
    </message>
    <message>
        <source>The &amp;keyboard&apos;s keys</source>
        <translation>キーボードのキー(&amp;K)</translation>
    </message>
    <message>
        <source>The &amp;mouse&apos;s buttons over the window</source>
        <translation>ウィンドウ上のマウスボタン(&amp;M)</translation>
    </message>
    <message>
        <source>Keyer m&amp;ode:</source>
        <translation>エレキーの方式(&amp;O):</translation>
    </message>
    <message>
        <source>&amp;Dit paddle:</source>
        <translation>短点パドル(&amp;D):</translation>
    </message>
    <message>
        <source>D&amp;ah paddle:</source>
        <translation>長点パドル(&amp;A):</translation>
    </message>
    <message>
        <source>&amp;Straight key:</source>
        <translation>縦振れ電鍵(&amp;S):</translation>
    </message>
    <message>
        <source>Swap the paddles (&amp;left hand)</source>
        <translation>パドルの左右を入れ替える（左手）(&amp;L)</translation>
    </message>
    <message>
        <source>&amp;Weight:</source>
        <translation>ウェイト(&amp;W):</translation>
    </message>
    <message>
        <source>The keyer&apos;s share of key-down in a dot and the space after it: 50 % is plain, more makes the elements heavier and the spaces shorter.</source>
        <translation>短点とその後の間隔のうち、キーが下りている割合です。50 % が標準で、大きくすると符号が重く、間隔が短くなります。</translation>
    </message>
    <message>
        <source> %</source>
        <comment>percent, after the weight</comment>
        <translation> %</translation>
    </message>
    <message>
        <source>&amp;Hear the key in sound as well</source>
        <translation>電鍵を音でも聞く(&amp;H)</translation>
    </message>
    <message>
        <source>Rivek listens to a source of sound, such as a microphone by a practice oscillator or a receiver&apos;s output, finds the tone in it and reads it as your key.</source>
        <translation>練習用発振器のそばのマイクや受信機の出力などの音源を Rivek が聞き、その中の音を見つけて電鍵として読みます。</translation>
    </message>
    <message>
        <source>Sound so&amp;urce:</source>
        <translation>音源(&amp;U):</translation>
    </message>
    <message>
        <source>Your key</source>
        <translation>電鍵</translation>
    </message>
    <message>
        <source>The mouse&apos;s left and right buttons are the paddles and the middle one the straight key. A paddle on a keyboard adapter sends Left and Right Ctrl: it works at once.</source>
        <translation>マウスの左右のボタンがパドル、中ボタンが縦振れ電鍵です。キーボードアダプターにつないだパドルは左右の Ctrl を送るので、そのまま使えます。</translation>
    </message>
    <message>
        <source>Your key in sound</source>
        <translation>音で聞く電鍵</translation>
    </message>
    <message>
        <source>The tone&apos;s pitch is found by itself between 300 and 1200 Hz. What Rivek hears goes to the same drills as the keys.</source>
        <translation>音の高さは 300〜1200 Hz の間で自動で見つけます。聞き取った符号はキーと同じ練習に送られます。</translation>
    </message>
    <message>
        <source>Input:</source>
        <translation>入力:</translation>
    </message>
    <message>
        <source>How your key&apos;s contacts become elements: a straight key, iambic A or B, a bug or ultimatic.</source>
        <translation>電鍵の接点を短点・長点にする方式です。縦振れ電鍵、スクイーズ A・B（Iambic A・B）、バグキー、アルティマティックから選びます。</translation>
    </message>
    <message>
        <source>The key of the keyboard that sends dits, as a paddle&apos;s dit side.</source>
        <translation>短点を送るキーボードのキーです。パドルの短点側に当たります。</translation>
    </message>
    <message>
        <source>The key of the keyboard that sends dahs, as a paddle&apos;s dah side.</source>
        <translation>長点を送るキーボードのキーです。パドルの長点側に当たります。</translation>
    </message>
    <message>
        <source>The key of the keyboard that keys the tone for as long as it is down.</source>
        <translation>押している間だけ音を出すキーボードのキーです（縦振れ電鍵）。</translation>
    </message>
</context>
<context>
    <name>StatisticsWindow</name>
    <message>
        <source>%1 %</source>
        <comment>a percentage</comment>
        <translation>%1 %</translation>
    </message>
    <message>
        <source>Day</source>
        <translation>日付</translation>
    </message>
    <message>
        <source>Week from</source>
        <comment>the first day of a week</comment>
        <translation>週（開始日）</translation>
    </message>
    <message>
        <source>Month</source>
        <translation>月</translation>
    </message>
</context>
<context>
    <name>TrialResult</name>
    <message>
        <source>space</source>
        <translation>空白</translation>
    </message>
    <message>
        <source>%1 taken for %2</source>
        <translation>%1 を %2 と取り違え</translation>
    </message>
    <message>
        <source>%1 missing</source>
        <translation>%1 が脱字</translation>
    </message>
    <message>
        <source>%1 typed too many</source>
        <translation>%1 が余分</translation>
    </message>
    <message>
        <source>penalty so far %1</source>
        <translation>これまでの減点 %1</translation>
    </message>
    <message>
        <source>All right; %1</source>
        <translation>全部正解。%1</translation>
    </message>
    <message>
        <source>%1, %2: %3; %4</source>
        <translation>%1、%2：%3。%4</translation>
    </message>
    <message numerus="yes">
        <source>%n wrong</source>
        <translation>
            <numerusform>誤字 %n</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n missing</source>
        <translation>
            <numerusform>脱字 %n</numerusform>
        </translation>
    </message>
    <message>
        <source>, </source>
        <translation>、</translation>
    </message>
</context>
<context>
    <name>rivek::AdaptiveSpeedMenu</name>
    <message>
        <source>Adaptive Speed (&amp;D)</source>
        <translation>速度の自動調整 (&amp;D)</translation>
    </message>
    <message>
        <source>Adapt the Speed to My Answers (&amp;A)</source>
        <translation>解答に合わせて速度を調整 (&amp;A)</translation>
    </message>
    <message>
        <source>After an answer without error the speed rises by the step, after one with an error it falls by it, within 30 to 300 characters a minute.</source>
        <translation>誤りのない解答の後は速度がステップ分上がり、誤りのある解答の後はステップ分下がります（毎分 30〜300 字）。</translation>
    </message>
    <message>
        <source>Step</source>
        <translation>ステップ</translation>
    </message>
    <message>
        <source>%1 characters a minute</source>
        <translation>毎分 %1 字</translation>
    </message>
    <message>
        <source>The speed follows your answers: up after one without error, down after one with an error.</source>
        <translation>速度が解答に合わせて変わります：誤りのない解答の後は上がり、誤りのある解答の後は下がります。</translation>
    </message>
    <message>
        <source>Each answer moves the speed by %1 characters a minute.</source>
        <translation>解答のたびに速度を毎分 %1 字ずつ変えます。</translation>
    </message>
</context>
<context>
    <name>rivek::BandPage</name>
    <message>
        <source>Custom</source>
        <translation>カスタム</translation>
    </message>
    <message>
        <source>&amp;Conditions:</source>
        <translation>条件(&amp;C):</translation>
    </message>
    <message>
        <source>Noise</source>
        <translation>雑音</translation>
    </message>
    <message>
        <source>&amp;Noise at</source>
        <translation>雑音(&amp;N):</translation>
    </message>
    <message>
        <source> dB</source>
        <translation> dB</translation>
    </message>
    <message>
        <source>Signal-to-noise ratio</source>
        <translation>信号対雑音比</translation>
    </message>
    <message>
        <source>signal-to-noise ratio</source>
        <translation>信号対雑音比</translation>
    </message>
    <message>
        <source>%1 Hz</source>
        <translation>%1 Hz</translation>
    </message>
    <message>
        <source>Receiver &amp;filter:</source>
        <translation>受信機のフィルター(&amp;F):</translation>
    </message>
    <message>
        <source>The ratio is the tone&apos;s power while the key is down over the noise&apos;s power in 500 Hz, whatever the filter: a narrower filter lets less noise through.</source>
        <translation>比は、フィルターにかかわらず、キーを押している間の信号の電力と 500 Hz の中の雑音の電力の比です。狭いフィルターほど通す雑音は少なくなります。</translation>
    </message>
    <message>
        <source>Fading and interference</source>
        <translation>フェージングと混信</translation>
    </message>
    <message>
        <source> fades/s</source>
        <translation> 回/秒</translation>
    </message>
    <message>
        <source>Off</source>
        <translation>オフ</translation>
    </message>
    <message>
        <source>&amp;Fading (QSB):</source>
        <translation>フェージング (QSB)(&amp;A):</translation>
    </message>
    <message>
        <source>F&amp;lutter:</source>
        <translation>フラッター(&amp;L):</translation>
    </message>
    <message>
        <source>Fades as deep as:</source>
        <translation>フェージングの深さ:</translation>
    </message>
    <message>
        <source>&amp;Static crashes (QRN):</source>
        <translation>空電 (QRN)(&amp;S):</translation>
    </message>
    <message>
        <source>None</source>
        <translation>なし</translation>
    </message>
    <message>
        <source>&amp;Other stations (QRM):</source>
        <translation>他局 (QRM)(&amp;O):</translation>
    </message>
    <message>
        <source>The sender&apos;s fist</source>
        <translation>送信者の癖</translation>
    </message>
    <message>
        <source> % of a dot</source>
        <translation> % (短点比)</translation>
    </message>
    <message>
        <source>Machine-exact</source>
        <translation>機械どおり</translation>
    </message>
    <message>
        <source>&amp;Jitter:</source>
        <translation>ゆらぎ(&amp;J):</translation>
    </message>
    <message>
        <source>Dash &amp;weight (dash/dot):</source>
        <translation>長点の重さ (長点/短点)(&amp;W):</translation>
    </message>
    <message>
        <source>&amp;Bug: dots machine-exact, dashes by hand</source>
        <translation>バグキー: 短点は機械どおり、長点は手送り(&amp;B)</translation>
    </message>
    <message>
        <source>Everything off: Rivek&apos;s own clean tone, exactly as always.</source>
        <translation>すべてオフ：Rivek 本来のきれいな音のままです。</translation>
    </message>
    <message>
        <source>A human fist on a clean band: only the lengths of the elements and the gaps change.</source>
        <translation>きれいなバンドで人の手の送信：短点・長点と間隔の長さだけが変わります。</translation>
    </message>
    <message>
        <source>On the air: heard through a receiver&apos;s filter at the pitch, about 6 dB quieter than the clean tone. Hear Again repeats the very same noise.</source>
        <translation>電波の上：ピッチに合わせた受信機のフィルターを通して聞こえ、きれいな音より約 6 dB 小さくなります。もう一度聞くと、まったく同じ雑音が流れます。</translation>
    </message>
    <message>
        <source>How often a slow fade takes the signal down, as on a long path; Off keeps it steady.</source>
        <translation>長距離の伝搬路のように、ゆっくりしたフェージングで信号が弱まる頻度です。オフでは信号は一定です。</translation>
    </message>
    <message>
        <source>The fast fading of auroral and polar paths: how often a second the tone wavers; Off keeps it steady.</source>
        <translation>オーロラや極地を通る経路の速いフェージングで、音が 1 秒間に何回揺らぐかです。オフでは信号は一定です。</translation>
    </message>
    <message>
        <source>How far below its usual level a fade or the flutter may take the signal.</source>
        <translation>フェージングやフラッターで、信号がふだんのレベルからどこまで下がりうるかです。</translation>
    </message>
    <message>
        <source>How stormy the band is, from 1 to 10: crashes of static over the signal; Off for none.</source>
        <translation>バンドの荒れ具合（1～10）：信号に重なる空電の強さです。オフでは空電はありません。</translation>
    </message>
    <message>
        <source>How many other stations send near the pitch at the same time, up to 3; None for a clear frequency.</source>
        <translation>近くの周波数で同時に送信している他局の数（最大 3）です。「なし」では周波数は空いています。</translation>
    </message>
    <message>
        <source>How much the length of each element and gap varies, as a hand on a straight key varies it; Machine-exact for none.</source>
        <translation>縦振れ電鍵を手で打つときのように、短点・長点と間隔の長さがどれだけばらつくかです。「機械どおり」ではばらつきません。</translation>
    </message>
    <message>
        <source>The length of a dash over that of a dot: 3 is machine keying; a heavier fist sends longer dashes.</source>
        <translation>長点の長さと短点の長さの比です。3 は機械どおりの送信で、重めに打つ人ほど長点が長くなります。</translation>
    </message>
    <message>
        <source>A semi-automatic key: the dots and the gaps after them come exact from the key, the jitter and the weight fall on the dashes and the spacing.</source>
        <translation>半自動電鍵（バグキー）：短点とその後の間隔は電鍵が正確に作り、ゆらぎと長点の重さは長点と間隔にだけかかります。</translation>
    </message>
</context>
<context>
    <name>rivek::CharacterSetMenu</name>
    <message>
        <source>   ◀ offered</source>
        <translation>   ◀ おすすめ</translation>
    </message>
    <message>
        <source>%1: %2</source>
        <translation>%1：%2</translation>
    </message>
    <message>
        <source>Lesson %1: adds %2</source>
        <translation>第%1課：%2 を追加</translation>
    </message>
    <message>
        <source>Lesson %1: %2</source>
        <translation>第%1課：%2</translation>
    </message>
    <message>
        <source>Koch lesson %1</source>
        <translation>Koch 法 第%1課</translation>
    </message>
    <message>
        <source>(the character sets are not installed)</source>
        <translation>（文字セットがインストールされていません）</translation>
    </message>
    <message>
        <source>Koch Lessons (&amp;K)</source>
        <translation>Koch 法のレッスン (&amp;K)</translation>
    </message>
    <message>
        <source>Character Set</source>
        <translation>文字セット</translation>
    </message>
    <message>
        <source>The next group is drawn from %1. Your own Rivek.dat was kept as Rivek.dat.bak in the same folder.</source>
        <translation>次のグループから %1 の文字で出題します。元の Rivek.dat は同じフォルダーに Rivek.dat.bak として残しました。</translation>
    </message>
    <message>
        <source>Random groups of Koch lesson %1&apos;s %2 characters: %3</source>
        <translation>Koch 法 第%1課の %2 文字によるランダムなグループ：%3</translation>
    </message>
    <message>
        <source>Random groups of the %1 characters of %2: %3</source>
        <translation>%2 の %1 文字によるランダムなグループ：%3</translation>
    </message>
    <message>
        <source>This installation of Rivek lacks its character sets; the letters A-Z remain.</source>
        <translation>この Rivek には文字セットがインストールされていません。A〜Z のアルファベットは使えます。</translation>
    </message>
    <message>
        <source>Random groups of the letters A to Z, as Rivek draws them without a Rivek.dat.</source>
        <translation>A〜Z のアルファベットによるランダムなグループ。Rivek.dat がないときと同じです。</translation>
    </message>
    <message>
        <source>The lessons of the Koch method: each adds a character or two to the lesson before.</source>
        <translation>Koch 法のレッスン：前のレッスンに 1〜2 文字ずつ加えます。</translation>
    </message>
    <message>
        <source>Letters A-Z (default) (&amp;L)</source>
        <translation>英字 A〜Z（初期値） (&amp;L)</translation>
    </message>
    <message>
        <source>Lessons %1–%2</source>
        <translation>第%1〜%2課</translation>
    </message>
    <message>
        <source>Koch lessons %1 to %2.</source>
        <translation>Koch 法の第%1課から第%2課まで。</translation>
    </message>
</context>
<context>
    <name>rivek::ClockPage</name>
    <message>
        <source>Callsign Ladder: the ten best runs from each starting speed</source>
        <translation>コールサイン・ラダー：開始速度ごとの上位 10 回</translation>
    </message>
    <message>
        <source>From [chars/min]</source>
        <translation>開始 [字/分]</translation>
    </message>
    <message>
        <source>Date</source>
        <translation>日付</translation>
    </message>
    <message>
        <source>Points</source>
        <translation>得点</translation>
    </message>
    <message>
        <source>Top speed</source>
        <translation>最高速度</translation>
    </message>
    <message>
        <source>Right</source>
        <translation>正解</translation>
    </message>
    <message>
        <source>Pile-up: the best runs</source>
        <translation>パイルアップ：上位の実行</translation>
    </message>
    <message>
        <source>Contest</source>
        <translation>コンテスト</translation>
    </message>
    <message>
        <source>Score</source>
        <translation>得点</translation>
    </message>
    <message>
        <source>Contacts</source>
        <translation>交信数</translation>
    </message>
    <message>
        <source>Rate an hour</source>
        <translation>レート（1 時間あたり）</translation>
    </message>
    <message>
        <source>Busted calls</source>
        <translation>コールサインの誤り</translation>
    </message>
    <message>
        <source>Busted exchanges</source>
        <translation>ナンバーの誤り</translation>
    </message>
    <message>
        <source>Duplicates</source>
        <translation>重複</translation>
    </message>
    <message>
        <source>By day</source>
        <translation>日ごと</translation>
    </message>
    <message>
        <source>Day</source>
        <translation>日</translation>
    </message>
    <message>
        <source>Ladder runs</source>
        <translation>ラダーの回数</translation>
    </message>
    <message>
        <source>Best points</source>
        <translation>最高得点</translation>
    </message>
    <message>
        <source>Pile-up runs</source>
        <translation>パイルアップの回数</translation>
    </message>
    <message>
        <source>Best score</source>
        <translation>最高得点</translation>
    </message>
    <message>
        <source>Best rate an hour</source>
        <translation>最高レート（1 時間あたり）</translation>
    </message>
    <message>
        <source>Best ladder runs</source>
        <translation>ラダーの上位の実行</translation>
    </message>
    <message>
        <source>For each starting speed, slowest first, your ten best Callsign Ladder runs, best first: the date, the points, the fastest call copied right and the calls copied right.</source>
        <translation>開始速度ごと（遅い順）に、コールサイン・ラダーの上位 10 回を良い順に示します：日付、得点、正しく受信した最も速いコールサインの速度、正しく受信したコールサインの数。</translation>
    </message>
    <message>
        <source>Best pile-up runs</source>
        <translation>パイルアップの上位の実行</translation>
    </message>
    <message>
        <source>Your best pile-up runs, highest score first: the date, the contest, the score, the contacts logged, the rate over the whole run and the check&apos;s marks.</source>
        <translation>パイルアップの上位の実行を得点の高い順に示します：日付、コンテスト、得点、記録した交信数、実行全体のレート、照合の印。</translation>
    </message>
    <message>
        <source>Runs by day</source>
        <translation>日ごとの実行</translation>
    </message>
    <message>
        <source>Each day with runs against the clock: how many of each drill, the best points and top speed of the ladder, the best score and rate of the pile-up.</source>
        <translation>時間との勝負を練習した日ごとに、それぞれの練習の回数、ラダーの最高得点と最高速度、パイルアップの最高得点とレートを示します。</translation>
    </message>
    <message>
        <source>No runs against the clock yet. Practice &gt; Callsign Ladder… and Practice &gt; Pile-up Run… keep theirs here.</source>
        <translation>時間との勝負の実行はまだありません。練習 &gt; コールサイン・ラダー… と練習 &gt; パイルアップ… の実行がここに残ります。</translation>
    </message>
    <message>
        <source>Callsign Ladder: %1 runs · Pile-up: %2 runs. A ladder&apos;s run is listed with the others from its starting speed; a pile-up&apos;s rate is over the whole run.</source>
        <translation>コールサイン・ラダー：%1 回・パイルアップ：%2 回。ラダーの実行は同じ開始速度の実行と並べて示します。パイルアップのレートは実行全体のものです。</translation>
    </message>
    <message>
        <source>%1 of %2</source>
        <translation>%2 個中 %1</translation>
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
        <translation>使い方: rivek [--help] [--version]

モールス符号の耳での受信を練習する Rivek のウィンドウを開きます。
ファイルなどの引数は取りません。設定は Rivek.ini に保存し、練習する
文字は Rivek.dat から読みます。どちらも起動したフォルダーにあります。

オプション:
  -h, --help     このヘルプを表示して終了
  -v, --version  バージョンを表示して終了

-platform や -style など Qt の標準オプションも使えます。
関連項目: man rivek, rivek-tool --help
</translation>
    </message>
    <message>
        <source>Try &apos;rivek --help&apos; for more information.
</source>
        <translation>詳しくは &apos;rivek --help&apos; を見てください。
</translation>
    </message>
    <message>
        <source>Unknown option &apos;%1&apos;.</source>
        <translation>不明なオプション &apos;%1&apos;。</translation>
    </message>
    <message>
        <source>Unknown options: %1.</source>
        <translation>不明なオプション: %1。</translation>
    </message>
    <message>
        <source>unexpected argument &apos;%1&apos;: Rivek takes no files or other arguments; it uses Rivek.ini and Rivek.dat in the folder it is started from.</source>
        <translation>予期しない引数 &apos;%1&apos;: Rivek はファイルなどの引数を取りません。起動したフォルダーの Rivek.ini と Rivek.dat を使います。</translation>
    </message>
    <message>
        <source>no graphical display was found; Rivek runs in a desktop session (X11 with DISPLAY set, or Wayland with WAYLAND_DISPLAY set)</source>
        <translation>グラフィカルなディスプレイが見つかりません。Rivek はデスクトップセッション（DISPLAY を設定した X11、または WAYLAND_DISPLAY を設定した Wayland）で動きます</translation>
    </message>
    <message>
        <source>the X11 display %1 could not be reached; Rivek needs a desktop session that is running and lets this user in</source>
        <translation>X11 ディスプレイ %1 に接続できません。Rivek には、動いていてこのユーザーが使えるデスクトップセッションが必要です</translation>
    </message>
    <message>
        <source>the Wayland display %1 could not be reached; Rivek needs a desktop session that is running and lets this user in</source>
        <translation>Wayland ディスプレイ %1 に接続できません。Rivek には、動いていてこのユーザーが使えるデスクトップセッションが必要です</translation>
    </message>
</context>
<context>
    <name>rivek::ConfusionPractice</name>
    <message>
        <source>Practise My Confusions (&amp;F)</source>
        <translation>自分の取り違えを練習 (&amp;F)</translation>
    </message>
    <message>
        <source>Your history is empty. Practise a while with Record History on: then this mixes the pairs of characters you confuse most into the groups.</source>
        <translation>履歴が空です。［履歴を記録］をオンにしてしばらく練習すると、よく取り違える文字の組をグループに混ぜられるようになります。</translation>
    </message>
    <message>
        <source>Your history has no confusions yet: no character has been taken for another. Once one has, this mixes the pairs you confuse most into the groups.</source>
        <translation>履歴にまだ取り違えがありません（別の文字と取り違えた文字がありません）。取り違えが記録されると、よく取り違える文字の組をグループに混ぜられるようになります。</translation>
    </message>
    <message>
        <source>%1/%2</source>
        <translation>%1/%2</translation>
    </message>
    <message>
        <source>Mixes the pairs of characters you confuse most into the random groups: %1.</source>
        <translation>よく取り違える文字の組をランダムなグループに混ぜます：%1。</translation>
    </message>
    <message>
        <source>Mixes the pairs of characters you confuse most into the random groups.</source>
        <translation>よく取り違える文字の組をランダムなグループに混ぜます。</translation>
    </message>
</context>
<context>
    <name>rivek::ContestDrills</name>
    <message>
        <source>Callsign Ladder… (&amp;A)</source>
        <translation>コールサイン・ラダー… (&amp;A)</translation>
    </message>
    <message>
        <source>A run of 50 calls against the clock, in a window of its own: the speed rises after each call copied right and falls after each wrong one.</source>
        <translation>時間と勝負する 50 個のコールサインの実行（専用のウィンドウ）：正しく受信するごとに速度が上がり、誤るごとに下がります。</translation>
    </message>
    <message>
        <source>Pile-up Run… (&amp;U)</source>
        <translation>パイルアップ… (&amp;U)</translation>
    </message>
    <message>
        <source>You run a contest station in a window of its own: call CQ, pick the callers out of the pile, exchange and log; the log is checked at the end.</source>
        <translation>専用のウィンドウでコンテストのランニング局になります：CQ を出し、呼ぶ局の中から拾い、ナンバーを交換して記録します。終わるとログが照合されます。</translation>
    </message>
</context>
<context>
    <name>rivek::ContestPage</name>
    <message>
        <source>JA1ABC</source>
        <translation>JA1ABC</translation>
    </message>
    <message>
        <source>“%1” is no call yet: %2</source>
        <translation>「%1」はまだコールサインではありません：%2</translation>
    </message>
</context>
<context>
    <name>rivek::CsvExport</name>
    <message>
        <source>Export the History as CSV</source>
        <translation>履歴を CSV で書き出し</translation>
    </message>
    <message>
        <source>CSV files (*.csv);;All files (*)</source>
        <translation>CSV ファイル (*.csv);;すべてのファイル (*)</translation>
    </message>
    <message>
        <source>Exporting the history to %1 …</source>
        <translation>履歴を %1 に書き出しています…</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>キャンセル</translation>
    </message>
    <message>
        <source>%1 trials exported to %2.</source>
        <translation>%1 回分の試行を %2 に書き出しました。</translation>
    </message>
    <message>
        <source>The export was cancelled; %1 was left as it was.</source>
        <translation>書き出しを取り消しました。%1 は元のままです。</translation>
    </message>
    <message>
        <source>Rivek did not export the history: %1 is not a file that Rivek can write over (a FIFO or a device, say). Choose another name.</source>
        <translation>Rivek は履歴を書き出しませんでした：%1 は Rivek が上書きできるファイルではありません（FIFO やデバイスなど）。別の名前を選んでください。</translation>
    </message>
    <message>
        <source>The history could not be exported to %1: %2.</source>
        <translation>履歴を %1 に書き出せませんでした：%2。</translation>
    </message>
    <message>
        <source>The history could not be written to %1 (is the disk full?); the file was left as it was.</source>
        <translation>履歴を %1 に書き込めませんでした（ディスクがいっぱいではありませんか）。ファイルは元のままです。</translation>
    </message>
    <message>
        <source>The history could not be read to its end, so %1 was left as it was.</source>
        <translation>履歴を最後まで読めなかったため、%1 は元のままです。</translation>
    </message>
    <message>
        <source>Export CSV</source>
        <translation>CSV の書き出し</translation>
    </message>
</context>
<context>
    <name>rivek::ExportDialog</name>
    <message>
        <source>Export Practice Audio</source>
        <translation>練習音声の書き出し</translation>
    </message>
    <message>
        <source>&amp;Groups:</source>
        <translation>グループ数(&amp;G):</translation>
    </message>
    <message>
        <source> s</source>
        <comment>seconds, after the pause</comment>
        <translation> 秒</translation>
    </message>
    <message>
        <source>&amp;Pause between groups:</source>
        <translation>グループ間の間隔(&amp;P):</translation>
    </message>
    <message>
        <source>&amp;Browse…</source>
        <translation>参照(&amp;B)…</translation>
    </message>
    <message>
        <source>&amp;File:</source>
        <translation>ファイル(&amp;F):</translation>
    </message>
    <message>
        <source>From the window:</source>
        <translation>ウィンドウの設定:</translation>
    </message>
    <message>
        <source>&amp;Export</source>
        <translation>書き出し(&amp;E)</translation>
    </message>
    <message>
        <source>The answer key goes beside it: %1</source>
        <translation>解答ファイルを横に置きます: %1</translation>
    </message>
    <message>
        <source>&amp;Speak each group after it</source>
        <translation>各グループの後に読み上げる(&amp;S)</translation>
    </message>
    <message>
        <source>After the pause, a voice says what the group was: Latin letters in English, kana in Japanese. For practice away from the screen, without the answer key.</source>
        <translation>間隔の後に、いま鳴ったグループを音声で読み上げます。欧文は英語、かなは日本語で読みます。画面や解答ファイルを見ずに練習するためのものです。</translation>
    </message>
    <message>
        <source>Soun&amp;d the group again after its speech</source>
        <translation>読み上げの後にもう一度鳴らす(&amp;D)</translation>
    </message>
    <message>
        <source>Half a second after the voice, the group sounds once more.</source>
        <translation>読み上げの 0.5 秒後に、グループをもう一度鳴らします。</translation>
    </message>
    <message>
        <source>Spoken answers:</source>
        <translation>答えの読み上げ:</translation>
    </message>
    <message>
        <source>How many groups the sound file holds, each one after a pause.</source>
        <translation>音声ファイルに入れるグループの数です。各グループの後には間隔があります。</translation>
    </message>
    <message>
        <source>The silence after each group, time to write it down.</source>
        <translation>各グループの後の無音で、書き取るための時間です。</translation>
    </message>
    <message>
        <source>The sound file to write. The answer key, the groups as text, goes beside it with the same name and .txt.</source>
        <translation>書き出す音声ファイルです。解答ファイル（グループのテキスト）が同じ名前の .txt として同じフォルダーに置かれます。</translation>
    </message>
    <message>
        <source>Chooses the sound file&apos;s folder, name and format.</source>
        <translation>音声ファイルのフォルダー、名前、形式を選びます。</translation>
    </message>
</context>
<context>
    <name>rivek::FileMessages</name>
    <message>
        <source>not a regular file</source>
        <translation>通常のファイルではありません</translation>
    </message>
    <message>
        <source>standard output is closed</source>
        <translation>標準出力が閉じています</translation>
    </message>
    <message>
        <source>not followed: a link that another user owns, in a folder where everyone may add files</source>
        <translation>たどりません：誰でもファイルを置けるフォルダーにある、別のユーザーのリンクです</translation>
    </message>
    <message>
        <source>a link that cannot be read</source>
        <translation>読めないリンクです</translation>
    </message>
    <message>
        <source>too many levels of symbolic links</source>
        <translation>シンボリックリンクの階層が深すぎます</translation>
    </message>
    <message>
        <source>replaced by a symbolic link while it was being opened</source>
        <translation>開いている間にシンボリックリンクに置き換えられました</translation>
    </message>
    <message>
        <source>replaced by another file while it was being opened</source>
        <translation>開いている間に別のファイルに置き換えられました</translation>
    </message>
    <message>
        <source>is a folder</source>
        <translation>フォルダーです</translation>
    </message>
    <message>
        <source>folder does not exist</source>
        <translation>フォルダーがありません</translation>
    </message>
    <message>
        <source>stopped</source>
        <translation>中止しました</translation>
    </message>
    <message>
        <source>too long for a WAV file</source>
        <translation>WAV ファイルには長すぎます</translation>
    </message>
    <message>
        <source>the sound file library could not encode the audio</source>
        <translation>音声ファイルのライブラリが音声を符号化できませんでした</translation>
    </message>
    <message>
        <source>the answer key and the audio would be the same file</source>
        <translation>解答ファイルと音声が同じファイルになってしまいます</translation>
    </message>
    <message>
        <source>the file could not be written</source>
        <translation>ファイルに書き込めませんでした</translation>
    </message>
    <message>
        <source>%1.</source>
        <comment>a reason as a sentence</comment>
        <translation>%1。</translation>
    </message>
    <message>
        <source>%1 h %2 min</source>
        <comment>hours and minutes of audio</comment>
        <translation>%1 時間 %2 分</translation>
    </message>
    <message>
        <source>%1 min %2 s</source>
        <comment>minutes and seconds of audio</comment>
        <translation>%1 分 %2 秒</translation>
    </message>
    <message>
        <source>%1 s</source>
        <comment>seconds of audio</comment>
        <translation>%1 秒</translation>
    </message>
    <message>
        <source>the current folder</source>
        <translation>現在のフォルダー</translation>
    </message>
    <message>
        <source>Rivek.dat in %1 is not a file Rivek can read whole (it may be larger than 16 MB, or a link that another user planted in a folder everyone may write to), so no copy of it could be kept; it was left as it is.</source>
        <translation>%1 の Rivek.dat は Rivek が全部を読めるファイルではない（16 MB を超えているか、誰でも書き込めるフォルダーに別のユーザーが置いたリンクかもしれません）ため、控えを残せませんでした。ファイルはそのままです。</translation>
    </message>
    <message>
        <source>The copy Rivek.dat.bak of your Rivek.dat could not be written in %1, so Rivek.dat was left as it is.</source>
        <translation>Rivek.dat の控え Rivek.dat.bak を %1 に書き込めなかったため、Rivek.dat はそのままです。</translation>
    </message>
    <message>
        <source>Rivek.dat could not be written in %1 (the folder or the file may be read-only, or the disk full); it stays as it was.</source>
        <translation>Rivek.dat を %1 に書き込めませんでした（フォルダーかファイルが読み取り専用か、ディスクがいっぱいかもしれません）。元のままです。</translation>
    </message>
</context>
<context>
    <name>rivek::KeyPage</name>
    <message>
        <source>Input test</source>
        <translation>入力テスト</translation>
    </message>
    <message>
        <source>Click here, then key: each element appears below as Rivek receives it.</source>
        <translation>ここをクリックしてから電鍵を操作してください。Rivek が受け取った符号が下に出ます。</translation>
    </message>
    <message>
        <source>Elements received</source>
        <translation>受け取った符号</translation>
    </message>
    <message>
        <source>Dit, %1 ms</source>
        <translation>短点、%1 ms</translation>
    </message>
    <message>
        <source>Dah, %1 ms</source>
        <translation>長点、%1 ms</translation>
    </message>
    <message>
        <source>Straight key, %1 ms</source>
        <translation>縦振れ電鍵、%1 ms</translation>
    </message>
    <message>
        <source>Key here: each element is listed below as Rivek receives it.</source>
        <translation>ここで電鍵を操作すると、Rivek が受け取った短点・長点が下に並びます。</translation>
    </message>
    <message>
        <source>The default source</source>
        <translation>既定の音源</translation>
    </message>
    <message>
        <source>The source of sound Rivek hears your key in: a microphone, a receiver&apos;s output, or another program&apos;s sound through a monitor.</source>
        <translation>Rivek が電鍵の音を聞く音源：マイク、受信機の出力、またはモニターを通した別のプログラムの音。</translation>
    </message>
    <message>
        <source>%1 (monitor)</source>
        <translation>%1（モニター）</translation>
    </message>
</context>
<context>
    <name>rivek::LadderWindow</name>
    <message>
        <source>Points: %1</source>
        <translation>得点：%1</translation>
    </message>
    <message>
        <source>Top speed: %1 chars/min</source>
        <translation>最高速度：%1 字/分</translation>
    </message>
    <message>
        <source>Top speed: no call copied right</source>
        <translation>最高速度：正しく受信したコールサインなし</translation>
    </message>
    <message>
        <source>Copied right: %1 of %2 calls</source>
        <translation>正解：%2 個中 %1 個</translation>
    </message>
    <message>
        <source>Calls missed: none</source>
        <translation>受信できなかったコールサイン：なし</translation>
    </message>
    <message>
        <source>Calls missed: %1</source>
        <translation>受信できなかったコールサイン：%1</translation>
    </message>
    <message>
        <source>%1 (%2×)</source>
        <comment>a character that broke, and how often</comment>
        <translation>%1（%2 回）</translation>
    </message>
    <message>
        <source>Characters that broke: none</source>
        <translation>崩れた文字：なし</translation>
    </message>
    <message>
        <source>Characters that broke: %1</source>
        <translation>崩れた文字：%1</translation>
    </message>
    <message>
        <source>Callsign Ladder</source>
        <translation>コールサイン・ラダー</translation>
    </message>
    <message>
        <source>&amp;Call:</source>
        <translation>コールサイン(&amp;C):</translation>
    </message>
    <message>
        <source>Type the call you heard and press Enter; Enter also starts a run.</source>
        <translation>聞こえたコールサインを入力して Enter を押します。Enter で実行も始まります。</translation>
    </message>
    <message>
        <source>Start (Enter)</source>
        <translation>開始（Enter）</translation>
    </message>
    <message>
        <source>Starts a run of calls at the speed field&apos;s speed.</source>
        <translation>速度欄の速度でコールサインの実行を始めます。</translation>
    </message>
    <message>
        <source>Hear Again (F6)</source>
        <translation>もう一度聞く（F6）</translation>
    </message>
    <message>
        <source>Sends the call once more; it then earns half its points.</source>
        <translation>コールサインをもう一度送ります。そのコールサインの得点は半分になります。</translation>
    </message>
    <message>
        <source>Call</source>
        <translation>コールサイン</translation>
    </message>
    <message>
        <source>Copied</source>
        <translation>受信</translation>
    </message>
    <message>
        <source>Speed</source>
        <translation>速度</translation>
    </message>
    <message>
        <source>Points</source>
        <translation>得点</translation>
    </message>
    <message>
        <source>Calls answered</source>
        <translation>答えたコールサイン</translation>
    </message>
    <message>
        <source>Each call of the run: as sent, as you copied it, its speed and points.</source>
        <translation>実行の各コールサイン：送信されたもの、受信したもの、速度、得点。</translation>
    </message>
    <message>
        <source>Date</source>
        <translation>日付</translation>
    </message>
    <message>
        <source>Top speed</source>
        <translation>最高速度</translation>
    </message>
    <message>
        <source>Right</source>
        <translation>正解</translation>
    </message>
    <message>
        <source>Best runs</source>
        <translation>上位の実行</translation>
    </message>
    <message>
        <source>Your ten best runs from this starting speed, kept in the history.</source>
        <translation>この開始速度での上位 10 回の実行（履歴から）。</translation>
    </message>
    <message>
        <source>%1 (wrong)</source>
        <translation>%1（誤り）</translation>
    </message>
    <message>
        <source>nothing</source>
        <translation>なし</translation>
    </message>
    <message>
        <source>%1 (heard again)</source>
        <translation>%1（もう一度聞いた）</translation>
    </message>
    <message>
        <source>Call %1 of %2 at %3 chars/min · %4 points so far</source>
        <translation>%2 個中 %1 個目、%3 字/分 · ここまで %4 点</translation>
    </message>
    <message>
        <source>The run is over. Press Enter for a new run at the speed field&apos;s speed.</source>
        <translation>実行が終わりました。Enter で速度欄の速度から新しい実行を始めます。</translation>
    </message>
    <message>
        <source>Press Enter to start a run of %1 calls at %2 chars/min. Each call is sent once: type it and press Enter. Right, the next comes %3 chars/min faster; wrong, as much slower. F6 hears a call again for half its points.</source>
        <translation>Enter で %1 個のコールサインの実行を %2 字/分で始めます。各コールサインは一度だけ送られます。入力して Enter を押します。正しければ次は %3 字/分速く、誤れば同じだけ遅くなります。F6 でもう一度聞くと、そのコールサインの得点は半分です。</translation>
    </message>
    <message>
        <source>Summary of the run</source>
        <translation>実行のまとめ</translation>
    </message>
    <message>
        <source>Your 10 best runs from %1 chars/min</source>
        <translation>%1 字/分で始めた上位 10 回</translation>
    </message>
    <message>
        <source>%1 of %2</source>
        <translation>%2 個中 %1</translation>
    </message>
</context>
<context>
    <name>rivek::MaterialMenu</name>
    <message>
        <source>Material (&amp;M)</source>
        <translation>教材 (&amp;M)</translation>
    </message>
    <message>
        <source>Session Length (&amp;E)</source>
        <translation>セッションの長さ (&amp;E)</translation>
    </message>
    <message>
        <source>Practise a Text</source>
        <translation>テキストを練習</translation>
    </message>
    <message>
        <source>Text files (*.txt);;All files (*)</source>
        <translation>テキストファイル (*.txt);;すべてのファイル (*)</translation>
    </message>
    <message>
        <source>Material</source>
        <translation>教材</translation>
    </message>
    <message>
        <source>Items</source>
        <translation>項目数</translation>
    </message>
    <message>
        <source>Session Length</source>
        <translation>セッションの長さ</translation>
    </message>
    <message>
        <source>groups</source>
        <translation>グループ</translation>
    </message>
    <message>
        <source>minutes</source>
        <translation>分</translation>
    </message>
    <message>
        <source>&amp;End after:</source>
        <translation>終了まで(&amp;E):</translation>
    </message>
    <message>
        <source>The session ends after %1 groups, with a summary of it.</source>
        <translation>%1 グループでセッションを終え、そのまとめを示します。</translation>
    </message>
    <message>
        <source>The session ends after %1 minutes, with a summary of it.</source>
        <translation>%1 分でセッションを終え、そのまとめを示します。</translation>
    </message>
    <message>
        <source>The drill goes on until you stop it, with no summary.</source>
        <translation>止めるまで練習を続けます。まとめは出しません。</translation>
    </message>
    <message>
        <source>Practise with %1.</source>
        <translation>%1 で練習します。</translation>
    </message>
    <message>
        <source>What the groups are made of: random groups, words, callsigns, contacts, a text, Wabun or single characters, and the signs they may hold.</source>
        <translation>グループの中身：ランダムなグループ、単語、コールサイン、交信、テキスト、和文、1 文字ずつ、そして使える記号。</translation>
    </message>
    <message>
        <source>How long a session lasts, by groups or minutes, and what a summary then tells you.</source>
        <translation>セッションの長さ（グループ数か分）。終わるとまとめを示します。</translation>
    </message>
    <message>
        <source>What %1 sends.</source>
        <translation>%1 で送る内容。</translation>
    </message>
    <message>
        <source>%1 sends %2.</source>
        <translation>%1 で %2 を送ります。</translation>
    </message>
    <message>
        <source>Adds these signs in the international code, and the prosigns AR, SK, BT, KN, BK and SN, to every kind of material.</source>
        <translation>これらの記号（欧文符号）と略符号 AR、SK、BT、KN、BK、SN を、どの教材にも加えます。</translation>
    </message>
    <message>
        <source>Sends the brackets of Latin material in the international code instead of the kana code&apos;s forms.</source>
        <translation>欧文の教材の括弧を、和文符号の形ではなく欧文符号で送ります。</translation>
    </message>
    <message>
        <source>A number of groups or minutes of your own.</source>
        <translation>グループ数か分数を自分で決めます。</translation>
    </message>
    <message>
        <source>1 Group</source>
        <translation>1 グループ</translation>
    </message>
    <message>
        <source>%1 Groups</source>
        <translation>%1 グループ</translation>
    </message>
    <message>
        <source>1 Minute</source>
        <translation>1 分</translation>
    </message>
    <message>
        <source>%1 Minutes</source>
        <translation>%1 分</translation>
    </message>
    <message>
        <source>Endless (&amp;E)</source>
        <translation>無制限 (&amp;E)</translation>
    </message>
    <message>
        <source>With a Koch lesson, words and callsigns keep to those made of its letters even when there are only a few; off, too few are passed over for others.</source>
        <translation>Koch 法のレッスン中は、単語とコールサインをそのレッスンの文字だけでできたものに限ります（少なくても）。オフでは、少なすぎるときはほかの文字を含むものも送ります。</translation>
    </message>
    <message>
        <source>Koch Lesson</source>
        <translation>Koch 法のレッスン</translation>
    </message>
    <message>
        <source>No item of “%1” is made of the letters of %2 (%3) alone.</source>
        <translation>「%1」には %2（%3）の文字だけでできた項目がありません。</translation>
    </message>
    <message>
        <source>The items sent have letters not learned yet. Random Groups keep to the lesson.</source>
        <translation>送信する項目にはまだ習っていない文字が含まれます。ランダムなグループならレッスンの文字だけです。</translation>
    </message>
    <message>
        <source>Only one item of “%1” is made of the letters of %2 (%3) alone: too few to draw from without repeats.</source>
        <translation>「%1」で %2（%3）の文字だけでできた項目は 1 つだけです。繰り返さずに出題するには少なすぎます。</translation>
    </message>
    <message>
        <source>Only %4 items of “%1” are made of the letters of %2 (%3) alone: too few to draw from without repeats.</source>
        <translation>「%1」で %2（%3）の文字だけでできた項目は %4 個だけです。繰り返さずに出題するには少なすぎます。</translation>
    </message>
    <message>
        <source>Send only these, or items with letters not learned yet as well? Practice › Material › Keep to the Koch Lesson changes it later.</source>
        <translation>これらだけを送りますか、それともまだ習っていない文字を含む項目も送りますか？ あとで［練習］›［教材］›［Koch 法のレッスンの文字だけにする］で変えられます。</translation>
    </message>
    <message>
        <source>Only These</source>
        <translation>これらだけ</translation>
    </message>
    <message>
        <source>Other Letters Too</source>
        <translation>ほかの文字も</translation>
    </message>
    <message>
        <source>Rivek could not read the text “%1”: %2.</source>
        <translation>Rivek はテキスト「%1」を読めませんでした：%2。</translation>
    </message>
    <message>
        <source>Rivek could not read the list “%1” of the material “%2”: %3.</source>
        <translation>Rivek は教材「%2」のリスト「%1」を読めませんでした：%3。</translation>
    </message>
    <message>
        <source>Rivek could not read the material “%1”.</source>
        <translation>Rivek は教材「%1」を読めませんでした。</translation>
    </message>
    <message>
        <source>The text “%1” is larger than %2 MiB, the most Rivek reads of a text.</source>
        <translation>テキスト「%1」は %2 MiB を超えています。Rivek が読むテキストはそこまでです。</translation>
    </message>
    <message>
        <source>The text “%1” has nothing that Morse code sends: no letter, digit or kana.</source>
        <translation>テキスト「%1」にはモールス符号で送れるもの（英字・数字・かな）がありません。</translation>
    </message>
    <message>
        <source>The text&apos;s path “%1” has a NUL byte in it, which no file&apos;s name has.</source>
        <translation>テキストのパス「%1」に NUL バイトが含まれています。ファイル名に NUL バイトはありえません。</translation>
    </message>
    <message>
        <source>This version of Rivek has no material “%1”.</source>
        <translation>この版の Rivek には教材「%1」がありません。</translation>
    </message>
    <message>
        <source>The next groups are random groups from the character set. Rivek keeps the text and the place you reached: once the file is back, choose Retry, or start Rivek again.</source>
        <translation>次のグループからは文字セットのランダムなグループになります。テキストと進んだ位置は保存してあります。ファイルが戻ったら［再試行］を選ぶか、Rivek を起動し直してください。</translation>
    </message>
    <message>
        <source>The next groups are random groups from the character set.</source>
        <translation>次のグループからは文字セットのランダムなグループになります。</translation>
    </message>
    <message>
        <source>Choose Another Text…</source>
        <translation>ほかのテキストを選ぶ…</translation>
    </message>
    <message>
        <source>%1, one item only</source>
        <translation>%1、1 項目だけ</translation>
    </message>
    <message>
        <source>%1, %2 items only</source>
        <translation>%1、%2 項目だけ</translation>
    </message>
    <message>
        <source>too few items for %1</source>
        <translation>%1 には項目が少なすぎます</translation>
    </message>
    <message>
        <source>Kind</source>
        <translation>種類</translation>
    </message>
    <message>
        <source>Options</source>
        <translation>設定</translation>
    </message>
    <message>
        <source>Keep to the Koch Lesson, However Few Items (&amp;K)</source>
        <translation>Koch 法のレッスンの文字だけにする（項目が少なくても） (&amp;K)</translation>
    </message>
    <message>
        <source>Signs</source>
        <translation>記号</translation>
    </message>
    <message>
        <source>Extended Signs: / = + - &quot; : ; @ ! and Prosigns (&amp;X)</source>
        <translation>拡張記号: / = + - &quot; : ; @ ! と略符号 (&amp;X)</translation>
    </message>
    <message>
        <source>International Brackets: ( -.--. and ) -.--.- (&amp;I)</source>
        <translation>国際式の括弧: ( -.--. と ) -.--.- (&amp;I)</translation>
    </message>
    <message>
        <source>%1: %2</source>
        <translation>%1：%2</translation>
    </message>
    <message>
        <source>Other Length… (&amp;O)</source>
        <translation>ほかの長さ… (&amp;O)</translation>
    </message>
    <message>
        <source>Other Length: %1… (&amp;O)</source>
        <translation>ほかの長さ：%1… (&amp;O)</translation>
    </message>
</context>
<context>
    <name>rivek::NoiseStatistics</name>
    <message>
        <source>Accuracy by signal-to-noise ratio</source>
        <translation>信号対雑音比ごとの正解率</translation>
    </message>
    <message>
        <source>Signal-to-noise ratio</source>
        <translation>信号対雑音比</translation>
    </message>
    <message>
        <source>Sent</source>
        <translation>送信</translation>
    </message>
    <message>
        <source>Right</source>
        <translation>正解</translation>
    </message>
    <message>
        <source>Characters that break first in noise</source>
        <translation>雑音で最初に崩れる文字</translation>
    </message>
    <message>
        <source>Character</source>
        <translation>文字</translation>
    </message>
    <message>
        <source>Right, clean</source>
        <translation>正解（クリーン）</translation>
    </message>
    <message>
        <source>Right, in noise</source>
        <translation>正解（雑音下）</translation>
    </message>
    <message>
        <source>Fall</source>
        <translation>低下</translation>
    </message>
    <message>
        <source>Sent clean / in noise</source>
        <translation>送信数（クリーン／雑音下）</translation>
    </message>
    <message>
        <source>no noise</source>
        <translation>雑音なし</translation>
    </message>
    <message>
        <source>below %1 dB</source>
        <translation>%1 dB 未満</translation>
    </message>
    <message>
        <source>%1 dB and above</source>
        <translation>%1 dB 以上</translation>
    </message>
    <message>
        <source>%1 to %2 dB</source>
        <translation>%1 ～ %2 dB</translation>
    </message>
    <message>
        <source>No characters sent in noise yet: File › Preferences › Band</source>
        <translation>雑音の中で送った文字はまだありません：File › 設定 › バンド</translation>
    </message>
    <message>
        <source>right</source>
        <translation>正解</translation>
    </message>
    <message>
        <source>%1 points</source>
        <translation>%1 ポイント</translation>
    </message>
    <message>
        <source>Characters that break first in noise: none yet (each needs %1 sendings clean, without noise or at %2 dB and better, and %1 below %3 dB)</source>
        <translation>雑音で最初に崩れる文字：まだありません（文字ごとに、雑音なしか %2 dB 以上のクリーンな送信が %1 回と、%3 dB 未満の送信が %1 回必要です）</translation>
    </message>
    <message>
        <source>Accuracy by signal-to-noise ratio, chart</source>
        <translation>信号対雑音比ごとの正解率（グラフ）</translation>
    </message>
    <message>
        <source>Bars of the share of characters right in each band of signal-to-noise ratio; the table Accuracy by signal-to-noise ratio beside it holds its numbers.</source>
        <translation>信号対雑音比の帯ごとに正解した文字の割合の棒グラフ。数値は隣の表「信号対雑音比ごとの正解率」にあります。</translation>
    </message>
    <message>
        <source>Each band of signal-to-noise ratio the characters came at, no noise first: how many were sent and the share right.</source>
        <translation>文字が届いた信号対雑音比の帯ごと（雑音なしが先頭）の、送信数と正解の割合。</translation>
    </message>
    <message>
        <source>The characters whose share right falls most from clean to in noise, the largest fall first, with how often each was sent either way.</source>
        <translation>クリーンから雑音下で正解の割合が最も下がる文字（下がり幅の大きい順）と、それぞれの送信回数。</translation>
    </message>
    <message>
        <source>off</source>
        <translation>オフ</translation>
    </message>
    <message>
        <source>SNR band from (dB); off: no noise</source>
        <translation>SNR の帯の下限 (dB)、オフは雑音なし</translation>
    </message>
    <message>
        <source>Accuracy by signal-to-noise ratio, %1 dB a bar</source>
        <translation>信号対雑音比ごとの正解率（1 本 %1 dB）</translation>
    </message>
</context>
<context>
    <name>rivek::PileupLog</name>
    <message>
        <source>Time</source>
        <translation>時刻</translation>
    </message>
    <message>
        <source>Call</source>
        <translation>コールサイン</translation>
    </message>
    <message>
        <source>Sent</source>
        <translation>送ったナンバー</translation>
    </message>
    <message>
        <source>Received</source>
        <translation>受けたナンバー</translation>
    </message>
    <message>
        <source>Check</source>
        <translation>照合</translation>
    </message>
    <message>
        <source>Log</source>
        <translation>ログ</translation>
    </message>
    <message>
        <source>Each contact you logged: its time in UTC, the call, the exchange you sent and the one you received; after the run, the check&apos;s mark.</source>
        <translation>記録した交信ごとに、時刻（UTC）、コールサイン、送ったナンバー、受けたナンバーを示します。実行の後は照合の印も示します。</translation>
    </message>
    <message>
        <source>good</source>
        <translation>正しい</translation>
    </message>
    <message>
        <source>busted call (%1)</source>
        <comment>the call that was really sent</comment>
        <translation>コールサインの誤り（%1）</translation>
    </message>
    <message>
        <source>busted exchange</source>
        <translation>ナンバーの誤り</translation>
    </message>
    <message>
        <source>busted exchange (%1)</source>
        <comment>the exchange that was really sent</comment>
        <translation>ナンバーの誤り（%1）</translation>
    </message>
    <message>
        <source>not in the caller&apos;s log</source>
        <translation>相手のログにない</translation>
    </message>
    <message>
        <source>duplicate</source>
        <translation>重複</translation>
    </message>
    <message>
        <source>Score: %1</source>
        <translation>得点：%1</translation>
    </message>
    <message>
        <source>Contacts: %1 good, %2 busted calls, %3 busted exchanges, %4 not in the callers&apos; logs, %5 duplicates</source>
        <translation>交信：正しい %1、コールサインの誤り %2、ナンバーの誤り %3、相手のログにない %4、重複 %5</translation>
    </message>
    <message>
        <source>Rate over the whole run: %1 contacts an hour</source>
        <translation>実行全体のレート：1 時間あたり %1 交信</translation>
    </message>
    <message>
        <source>%1 (%2×)</source>
        <comment>a character that broke, and how often</comment>
        <translation>%1（%2 回）</translation>
    </message>
    <message>
        <source>Characters broken in calls: %1</source>
        <translation>コールサインで崩した文字：%1</translation>
    </message>
    <message>
        <source>The log could not be written to “%1”: %2</source>
        <translation>ログを「%1」に書き込めませんでした：%2</translation>
    </message>
</context>
<context>
    <name>rivek::PileupWindow</name>
    <message>
        <source>Your Call</source>
        <translation>あなたのコールサイン</translation>
    </message>
    <message>
        <source>A pile-up needs your own call: the stations call you by it, you send it after CQ, and the log names it.

Type the call you run the pile-up with: 3 to 15 letters, digits and /, with a letter and a digit (JA1ABC, DL/JA1ABC). Rivek keeps it in File &gt; Preferences &gt; Contest, where you can change it.</source>
        <translation>パイルアップにはあなた自身のコールサインが要ります。呼ぶ局はそれであなたを呼び、あなたは CQ の後に送り、ログにも記されます。

パイルアップで使うコールサインを入力してください：英字・数字・/ の 3～15 文字で、英字と数字を含むもの（JA1ABC、DL/JA1ABC）。Rivek はこれをファイル &gt; 設定 &gt; コンテストに保存し、そこで変更できます。</translation>
    </message>
    <message>
        <source>Start the Run</source>
        <translation>実行を始める</translation>
    </message>
    <message>
        <source>“%1” is not a call: 3 to 15 letters, digits and /, with a letter and a digit, as JA1ABC. Type your call:</source>
        <translation>「%1」はコールサインではありません。英字・数字・/ の 3～15 文字で、英字と数字を含むもの（JA1ABC など）です。あなたのコールサインを入力してください：</translation>
    </message>
    <message>
        <source>Pile-up Run</source>
        <translation>パイルアップ</translation>
    </message>
    <message>
        <source>File (&amp;F)</source>
        <translation>ファイル (&amp;F)</translation>
    </message>
    <message>
        <source>Export Log… (&amp;E)</source>
        <translation>ログの書き出し… (&amp;E)</translation>
    </message>
    <message>
        <source>Writes the run&apos;s log as a Cabrillo 3.0 file, the form contest logs are sent in.</source>
        <translation>実行のログを、コンテストのログを提出する形式 Cabrillo 3.0 のファイルに書き出します。</translation>
    </message>
    <message>
        <source>Close (&amp;C)</source>
        <translation>閉じる (&amp;C)</translation>
    </message>
    <message>
        <source>The call you copied; a ? stands for characters you missed.</source>
        <translation>受信したコールサイン。? は取れなかった文字の代わりです。</translation>
    </message>
    <message>
        <source>The exchange you copied from the station in the contact.</source>
        <translation>交信中の局から受信したナンバー。</translation>
    </message>
    <message>
        <source>&amp;Call:</source>
        <translation>コールサイン(&amp;C):</translation>
    </message>
    <message>
        <source>E&amp;xchange:</source>
        <translation>ナンバー(&amp;X):</translation>
    </message>
    <message>
        <source>F1 CQ · Enter answer and exchange, then TU · F2 exchange · F3 TU · F4 your call · F5 the call · F8 AGN? · ? in a call: a partial call · F10 ends the run</source>
        <translation>F1 CQ · Enter 応答とナンバー、次に TU · F2 ナンバー · F3 TU · F4 自局のコールサイン · F5 相手のコールサイン · F8 AGN? · コールサインの ?：一部だけのコールサイン · F10 実行を終える</translation>
    </message>
    <message>
        <source>Rivek does not know the CQ zone of %1. Give your zone in File &gt; Preferences &gt; Contest.</source>
        <translation>Rivek には %1 の CQ ゾーンがわかりません。ファイル &gt; 設定 &gt; コンテストでゾーンを指定してください。</translation>
    </message>
    <message>
        <source>The call list has no call for the stations to call with.</source>
        <translation>コールサインの一覧に、呼ぶ局が使えるコールサインがありません。</translation>
    </message>
    <message>
        <source>Your call or your part of the exchange cannot be sent. Check them in File &gt; Preferences &gt; Contest.</source>
        <translation>あなたのコールサインかナンバーが送れません。ファイル &gt; 設定 &gt; コンテストで確かめてください。</translation>
    </message>
    <message>
        <source>You sent: %1</source>
        <translation>送信：%1</translation>
    </message>
    <message>
        <source>The check of the log</source>
        <translation>ログの照合</translation>
    </message>
    <message>
        <source>not given yet</source>
        <translation>未設定</translation>
    </message>
    <message>
        <source>Press F1 or Enter to call CQ and start a run of %1 minutes as %2, at %3 chars/min.</source>
        <translation>F1 か Enter で CQ を出し、%2 として %3 字/分で %1 分の実行を始めます。</translation>
    </message>
    <message>
        <source>Contacts: 0 · Rate: 0 an hour</source>
        <translation>交信：0 · レート：1 時間あたり 0</translation>
    </message>
    <message>
        <source>The run is over and its log checked. Press F1 or Enter for a new run; File &gt; Export Log writes the log.</source>
        <translation>実行が終わり、ログを照合しました。F1 か Enter で新しい実行を始めます。ファイル &gt; ログの書き出しでログを書き出せます。</translation>
    </message>
    <message>
        <source>Running as %1 at %2 chars/min · %3:%4 left</source>
        <translation>%1 として %2 字/分で実行中 · 残り %3:%4</translation>
    </message>
    <message>
        <source>Contacts: %1 · Rate: %2 an hour (last 10 minutes)</source>
        <translation>交信：%1 · レート：1 時間あたり %2（直近 10 分）</translation>
    </message>
    <message>
        <source>Export Log</source>
        <translation>ログの書き出し</translation>
    </message>
    <message>
        <source>Cabrillo logs (*.cbr *.log);;All files (*)</source>
        <translation>Cabrillo ログ (*.cbr *.log);;すべてのファイル (*)</translation>
    </message>
</context>
<context>
    <name>rivek::PracticeExport</name>
    <message>
        <source>Export Practice Audio</source>
        <translation>練習音声の書き出し</translation>
    </message>
    <message>
        <source>%1 or %2</source>
        <comment>the last of a list of extensions</comment>
        <translation>%1 または %2</translation>
    </message>
    <message>
        <source>, </source>
        <comment>between extensions</comment>
        <translation>、</translation>
    </message>
    <message>
        <source>%1 Hz, speed %2</source>
        <translation>%1 Hz、速度 %2</translation>
    </message>
    <message>
        <source>, Farnsworth %1</source>
        <translation>、ファーンズワース %1</translation>
    </message>
    <message>
        <source>, rise time %1 ms</source>
        <translation>、立ち上がり時間 %1 ms</translation>
    </message>
    <message>
        <source>%1 characters a group from %2</source>
        <translation>%2 から 1 グループ %1 文字</translation>
    </message>
    <message>
        <source>Abbreviated numerals</source>
        <translation>数字略体</translation>
    </message>
    <message>
        <source>Standard numerals</source>
        <translation>数字は通常の符号</translation>
    </message>
    <message>
        <source>There is no character to send: the first line of Rivek.dat has no character with a Morse code.</source>
        <translation>送る文字がありません：Rivek.dat の 1 行目にモールス符号のある文字がありません。</translation>
    </message>
    <message>
        <source>Choose the file to write the practice audio to.</source>
        <translation>練習音声を書き出すファイルを選んでください。</translation>
    </message>
    <message>
        <source>Rivek cannot tell the format from the name %1. End the name in %2.</source>
        <translation>名前 %1 から形式がわかりません。名前の末尾を %2 にしてください。</translation>
    </message>
    <message>
        <source>The sound file library on this system does not write %1 files. End the name in %2.</source>
        <translation>このシステムの音声ファイルのライブラリは %1 ファイルを書けません。名前の末尾を %2 にしてください。</translation>
    </message>
    <message>
        <source>The folder %1 does not exist.</source>
        <translation>フォルダー %1 がありません。</translation>
    </message>
    <message>
        <source>%1 is not a file that Rivek can write over. Choose another name.</source>
        <translation>%1 は Rivek が上書きできるファイルではありません。別の名前を選んでください。</translation>
    </message>
    <message>
        <source>The answer key %1 and the audio %2 would be the same file (a link leads from one to the other), so one would replace the other. Choose another name.</source>
        <translation>解答ファイル %1 と音声 %2 が同じファイルになってしまい（一方から他方へリンクがあります）、一方がもう一方を上書きします。別の名前を選んでください。</translation>
    </message>
    <message>
        <source>These settings make a group too long to sound.</source>
        <translation>この設定ではグループが長すぎて音にできません。</translation>
    </message>
    <message>
        <source>The audio would last %1, more than a %2 file holds (%3). Export fewer groups or choose another format.</source>
        <translation>音声の長さが %1 になり、%2 ファイルに入る長さ（%3）を超えます。グループ数を減らすか、別の形式を選んでください。</translation>
    </message>
    <message>
        <source>%1 exists already. Replace it?</source>
        <translation>%1 はもうあります。置き換えますか？</translation>
    </message>
    <message>
        <source>%1 and %2 exist already. Replace them?</source>
        <translation>%1 と %2 はもうあります。置き換えますか？</translation>
    </message>
    <message>
        <source>Writing %1 groups, %2 of audio, to %3 and the answer key to %4…</source>
        <translation>%1 グループ（音声 %2）を %3 に、解答を %4 に書き出しています…</translation>
    </message>
    <message>
        <source>Written: %1, %2 of audio, and its answer key %3, in the folder %4.</source>
        <translation>書き出しました：%1（音声 %2）と解答ファイル %3、フォルダー %4 に。</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>閉じる</translation>
    </message>
    <message>
        <source>Rivek could not write %1.

%2</source>
        <translation>Rivek は %1 を書き出せませんでした。

%2</translation>
    </message>
    <message>
        <source>%1, %2 items a group</source>
        <translation>%1、1 グループ %2 項目</translation>
    </message>
    <message>
        <source>The material “%1” has nothing to send with these signs.</source>
        <translation>教材「%1」には、いまの符号の設定で送れるものがありません。</translation>
    </message>
    <message>
        <source>Rivek cannot speak the groups: the speech synthesizer espeak-ng does not start. Its data, Debian&apos;s package espeak-ng-data, is missing or damaged.</source>
        <translation>グループを読み上げられません。音声合成 espeak-ng が起動しません。そのデータ（Debian のパッケージ espeak-ng-data）がないか、壊れています。</translation>
    </message>
    <message>
        <source>Rivek cannot speak the groups: espeak-ng has no %1 voice. Debian&apos;s package espeak-ng-data holds it.</source>
        <translation>グループを読み上げられません。espeak-ng に%1の声がありません。Debian のパッケージ espeak-ng-data に入っています。</translation>
    </message>
    <message>
        <source>Japanese</source>
        <translation>日本語</translation>
    </message>
    <message>
        <source>English</source>
        <translation>英語</translation>
    </message>
    <message>
        <source>Rivek cannot speak the groups: espeak-ng failed on a group.</source>
        <translation>グループを読み上げられません。espeak-ng があるグループで失敗しました。</translation>
    </message>
    <message>
        <source>Speaking %1 groups, then writing them with their speech to %2 and the answer key to %3…</source>
        <translation>%1 グループを読み上げてから、読み上げとともに %2 に、解答を %3 に書き出しています…</translation>
    </message>
    <message>
        <source>The audio with its speech would last %1, more than a %2 file holds (%3). Export fewer groups or choose another format.</source>
        <translation>読み上げを含めると音声の長さが %1 になり、%2 ファイルに入る長さ（%3）を超えます。グループ数を減らすか、別の形式を選んでください。</translation>
    </message>
    <message>
        <source>, extended signs and prosigns</source>
        <translation>、拡張記号と略符号</translation>
    </message>
    <message>
        <source>, international brackets</source>
        <translation>、国際式の括弧</translation>
    </message>
    <message>
        <source>Band: %1</source>
        <translation>バンド：%1</translation>
    </message>
    <message>
        <source>noise at %1 dB in %2 Hz</source>
        <translation>雑音 %1 dB（%2 Hz）</translation>
    </message>
    <message>
        <source>a %1 Hz filter</source>
        <translation>フィルター %1 Hz</translation>
    </message>
    <message>
        <source>fading %1 a second, %2 dB deep</source>
        <translation>フェージング 毎秒 %1 回、深さ %2 dB</translation>
    </message>
    <message>
        <source>flutter %1 a second</source>
        <translation>フラッター 毎秒 %1 回</translation>
    </message>
    <message>
        <source>flutter %1 a second, %2 dB deep</source>
        <translation>フラッター 毎秒 %1 回、深さ %2 dB</translation>
    </message>
    <message>
        <source>static level %1</source>
        <translation>空電 レベル %1</translation>
    </message>
    <message>
        <source>1 other station</source>
        <translation>他局 1</translation>
    </message>
    <message>
        <source>%1 other stations</source>
        <translation>他局 %1</translation>
    </message>
    <message>
        <source>jitter %1 %</source>
        <translation>ゆらぎ %1 %</translation>
    </message>
    <message>
        <source>dash weight %1</source>
        <translation>長点の重さ %1</translation>
    </message>
    <message>
        <source>bug</source>
        <translation>バグキー</translation>
    </message>
    <message>
        <source>, </source>
        <comment>between the band&apos;s conditions</comment>
        <translation>、</translation>
    </message>
    <message>
        <source>%1, 1 item a group</source>
        <translation>%1、1 グループ 1 項目</translation>
    </message>
</context>
<context>
    <name>rivek::PracticeMenu</name>
    <message>
        <source>Practice (&amp;P)</source>
        <translation>練習 (&amp;P)</translation>
    </message>
    <message>
        <source>Hear Again (&amp;H)</source>
        <translation>もう一度聞く (&amp;H)</translation>
    </message>
    <message>
        <source>Pause After Each Answer (&amp;P)</source>
        <translation>解答ごとに一時停止 (&amp;P)</translation>
    </message>
    <message>
        <source>Statistics… (&amp;S)</source>
        <translation>統計… (&amp;S)</translation>
    </message>
    <message>
        <source>Character Set (&amp;C)</source>
        <translation>文字セット (&amp;C)</translation>
    </message>
    <message>
        <source>Practise Weak Characters (&amp;W)</source>
        <translation>苦手な文字を練習 (&amp;W)</translation>
    </message>
    <message>
        <source>Record History (&amp;R)</source>
        <translation>履歴を記録 (&amp;R)</translation>
    </message>
    <message>
        <source>Clear History… (&amp;L)</source>
        <translation>履歴を消去… (&amp;L)</translation>
    </message>
    <message>
        <source>Clear History</source>
        <translation>履歴を消去</translation>
    </message>
    <message>
        <source>Remove every trial from the history in %1?

The trials of every drill go, also those recorded by another Rivek, and the statistics start again from nothing. This cannot be undone.</source>
        <translation>%1 の履歴から試行をすべて削除しますか？

すべての練習の試行が、別の Rivek が記録したものも含めて消え、統計はゼロからやり直しになります。元に戻せません。</translation>
    </message>
    <message>
        <source>Clearing the history in %1…</source>
        <translation>%1 の履歴を消去しています…</translation>
    </message>
    <message>
        <source>The history could not be cleared. %1</source>
        <translation>履歴を消去できませんでした。%1</translation>
    </message>
    <message>
        <source>Measure My Typing… (&amp;T)</source>
        <translation>自分の入力速度を測る… (&amp;T)</translation>
    </message>
    <message>
        <source>What is sent and how, the statistics of your answers, and the history they come from.</source>
        <translation>何をどう送るか、解答の統計、そのもとになる履歴。</translation>
    </message>
    <message>
        <source>Sends the group you are copying once more.</source>
        <translation>受信中のグループをもう一度送ります。</translation>
    </message>
    <message>
        <source>After each answer the drill waits for Enter before it sends the next group.</source>
        <translation>解答のたびに、Enter を押すまで次のグループを送らずに待ちます。</translation>
    </message>
    <message>
        <source>A window of your totals, each character&apos;s errors, your confusions, your progress by day and your speed of recognition.</source>
        <translation>合計、文字ごとの誤り、取り違え、日ごとの上達、聞き取りの速さを示すウィンドウを開きます。</translation>
    </message>
    <message>
        <source>Times how fast you type characters you see, so that the recognition times can leave your typing out.</source>
        <translation>見た文字を打つ速さを計測します。聞き取りの時間から入力の時間を差し引けるようになります。</translation>
    </message>
    <message>
        <source>The characters the random groups are drawn from: the letters, a Koch lesson or another set.</source>
        <translation>ランダムなグループを作る文字：アルファベット、Koch 法のレッスン、その他の文字セット。</translation>
    </message>
    <message>
        <source>Sends the characters you get wrong most more often than the others.</source>
        <translation>よく間違える文字をほかの文字より多く送ります。</translation>
    </message>
    <message>
        <source>Keeps every scored group in the history, which the statistics are made of.</source>
        <translation>採点したグループをすべて履歴に残します。統計は履歴から作ります。</translation>
    </message>
    <message>
        <source>Deletes every group recorded in the history, once you have said so.</source>
        <translation>確認のうえ、履歴に記録したグループをすべて削除します。</translation>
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
    <message>
        <source>&amp;Farnsworth spacing</source>
        <translation>ファーンズワース間隔(&amp;F)</translation>
    </message>
    <message>
        <source> PARIS</source>
        <comment>after the effective speed</comment>
        <translation> PARIS</translation>
    </message>
    <message>
        <source>&amp;Effective speed:</source>
        <translation>実効速度(&amp;E):</translation>
    </message>
    <message>
        <source> ms</source>
        <comment>milliseconds, after the rise time</comment>
        <translation> ms</translation>
    </message>
    <message>
        <source>&amp;Rise and fall time:</source>
        <translation>立ち上がり・立ち下がり時間(&amp;R):</translation>
    </message>
    <message>
        <source> %</source>
        <comment>percent, after the volume</comment>
        <translation> %</translation>
    </message>
    <message>
        <source>&amp;Volume:</source>
        <translation>音量(&amp;V):</translation>
    </message>
    <message>
        <source>Off: the gaps between characters belong to the speed, %1.</source>
        <translation>オフ：文字間の間隔は速度 %1 のままです。</translation>
    </message>
    <message>
        <source>At or above the speed, %1, the spacing stays as it is.</source>
        <translation>速度 %1 以上では間隔は変わりません。</translation>
    </message>
    <message>
        <source>Characters keep the speed, %1; the gaps between them stretch so that the text comes at %2.</source>
        <translation>文字は速度 %1 のまま、文字間の間隔を広げて全体が %2 になります。</translation>
    </message>
    <message>
        <source>Window</source>
        <translation>ウィンドウ</translation>
    </message>
    <message>
        <source>Show the main window&apos;s &amp;labels in English</source>
        <translation>メインウィンドウのラベルを英語で表示(&amp;L)</translation>
    </message>
    <message>
        <source>“Wrong:”, “Missing:”, “Penalty:”, “Sent”, “Corrected”, “Answer”, “Short digits” and “Press Enter to start” in place of 誤字, 脱字, 減点, 正解, 添削, 入力, 数字略体 and the start prompt.</source>
        <translation>誤字、脱字、減点、正解、添削、入力、数字略体と開始の案内の代わりに、“Wrong:”、“Missing:”、“Penalty:”、“Sent”、“Corrected”、“Answer”、“Short digits”、“Press Enter to start” と表示します。</translation>
    </message>
    <message>
        <source>0 ms: each tone starts and stops at once, with a click at every edge. 5 ms: each tone swells in and fades out, a clean tone without clicks.</source>
        <translation>0 ms: 短点・長点の音がいきなり鳴って止まり、立ち上がりと立ち下がりごとにクリック音が出ます。5 ms: 音がなめらかに立ち上がって消え、クリック音のないきれいな音になります。</translation>
    </message>
    <message>
        <source>Band</source>
        <translation>バンド</translation>
    </message>
    <message>
        <source>Puts every field of every page back to Rivek&apos;s defaults; nothing changes until OK.</source>
        <translation>すべてのページの項目を Rivek の既定値に戻します。OK を押すまで何も変わりません。</translation>
    </message>
    <message>
        <source>Volume</source>
        <translation>音量</translation>
    </message>
    <message>
        <source>How loud Rivek&apos;s tones sound, from 0 % (silent) to 100 %.</source>
        <translation>Rivek の音の大きさです。0 %（無音）から 100 % まで。</translation>
    </message>
    <message>
        <source>Key</source>
        <translation>電鍵</translation>
    </message>
    <message>
        <source>Statistics</source>
        <translation>統計</translation>
    </message>
    <message>
        <source>Contest</source>
        <translation>コンテスト</translation>
    </message>
</context>
<context>
    <name>rivek::SendingMode</name>
    <message>
        <source>Send With Your Key (&amp;K)</source>
        <translation>電鍵で送信(&amp;K)</translation>
    </message>
    <message>
        <source>The window becomes your key: paddles or a straight key on the keyboard or the mouse, with a sidetone at the frequency and speed fields&apos; values.</source>
        <translation>ウィンドウが電鍵になります。キーボードかマウスでパドルや縦振れ電鍵を操作し、周波数と速度の欄の値でサイドトーンが鳴ります。</translation>
    </message>
    <message>
        <source>Keys %1, %2 and %3</source>
        <translation>キー %1、%2、%3</translation>
    </message>
    <message>
        <source>Dit %1, dah %2, straight key %3</source>
        <translation>短点 %1、長点 %2、縦振れ電鍵 %3</translation>
    </message>
    <message>
        <source>or the mouse&apos;s buttons here</source>
        <translation>またはここでマウスボタン</translation>
    </message>
    <message>
        <source>%1: %2.</source>
        <comment>the keyer&apos;s mode: the keys</comment>
        <translation>%1：%2。</translation>
    </message>
    <message>
        <source>%1: no input chosen (Preferences &gt; Key).</source>
        <translation>%1：入力が選ばれていません（設定 &gt; 電鍵）。</translation>
    </message>
    <message>
        <source>The key was held down over 5 seconds, so its tone stopped. It sounds again at the next press.</source>
        <translation>キーが 5 秒を超えて押されたままなので、音を止めました。次に押すとまた鳴ります。</translation>
    </message>
    <message>
        <source>No sound server: the key still works and is recorded, and the tone comes back by itself when the server does.</source>
        <translation>サウンドサーバーがありません。電鍵は働き記録も残ります。サーバーが戻れば音も自動で戻ります。</translation>
    </message>
    <message>
        <source>Listening for your key in sound: the source chosen in Preferences &gt; Key is not heard yet.</source>
        <translation>電鍵の音を待っています：設定の「電鍵」で選んだ音源はまだ聞こえていません。</translation>
    </message>
    <message>
        <source>The session is over. Enter starts the next one.</source>
        <translation>セッションが終わりました。Enter で次のセッションを始めます。</translation>
    </message>
    <message>
        <source>Enter starts the drill.</source>
        <translation>Enter で練習を始めます。</translation>
    </message>
    <message>
        <source>Listen, then send it back. Enter or a pause ends the trial.</source>
        <translation>聞いてから送り返してください。Enter か休みで試行が終わります。</translation>
    </message>
    <message>
        <source>Send:</source>
        <translation>送信：</translation>
    </message>
    <message>
        <source>Send anything. Enter or a pause of 3 seconds ends the line.</source>
        <translation>何でも送ってください。Enter か 3 秒の休みで一行になります。</translation>
    </message>
</context>
<context>
    <name>rivek::SendingPage</name>
    <message>
        <source>Character</source>
        <translation>文字</translation>
    </message>
    <message>
        <source>Sent</source>
        <translation>送った数</translation>
    </message>
    <message>
        <source>Read right</source>
        <translation>正しく読めた数</translation>
    </message>
    <message>
        <source>Share right</source>
        <translation>正解率</translation>
    </message>
    <message>
        <source>Keyed</source>
        <translation>打鍵数</translation>
    </message>
    <message>
        <source>Spread [units]</source>
        <translation>ずれ [単位]</translation>
    </message>
    <message>
        <source>Character sent</source>
        <translation>送った文字</translation>
    </message>
    <message>
        <source>Read as</source>
        <translation>読まれた文字</translation>
    </message>
    <message>
        <source>Times</source>
        <translation>回数</translation>
    </message>
    <message>
        <source>Day</source>
        <translation>日</translation>
    </message>
    <message>
        <source>Trials</source>
        <translation>試行</translation>
    </message>
    <message>
        <source>Speed read</source>
        <translation>読み取った速度</translation>
    </message>
    <message>
        <source>Dots</source>
        <translation>短点</translation>
    </message>
    <message>
        <source>Dashes</source>
        <translation>長点</translation>
    </message>
    <message>
        <source>Gaps in characters</source>
        <translation>文字内の間隔</translation>
    </message>
    <message>
        <source>Letter gaps</source>
        <translation>字間</translation>
    </message>
    <message>
        <source>Word gaps</source>
        <translation>語間</translation>
    </message>
    <message>
        <source>Your least even characters of late, as keyed (dark) above good timing at the same speed (light); red: half a unit or more off.</source>
        <translation>最近いちばんタイミングが不揃いだった文字。打ったとおり（濃い色）の下に同じ速度の正しいタイミング（薄い色）。赤は半単位以上のずれ。</translation>
    </message>
    <message>
        <source>Characters sent</source>
        <translation>送った文字</translation>
    </message>
    <message>
        <source>Each character of the items you sent, the least often right first: how often sent and read right, how often keyed, and the spread of its timing in units.</source>
        <translation>送った項目の各文字。正しく読めた割合の低い順：送った数と正しく読めた数、打鍵した数、タイミングのずれ（単位）。</translation>
    </message>
    <message>
        <source>Mis-sent characters</source>
        <translation>送り誤った文字</translation>
    </message>
    <message>
        <source>The characters sent that Rivek read as something else, and what it read, the most frequent first.</source>
        <translation>Rivek が別の文字に読んだ送信文字と、何と読んだか。多い順。</translation>
    </message>
    <message>
        <source>Timing by day</source>
        <translation>日ごとのタイミング</translation>
    </message>
    <message>
        <source>Each day of sending (week or month over a long history), the oldest first: the trials, the speed read, and how far from good timing the dots, dashes, gaps in characters, letter gaps and word gaps were, in units.</source>
        <translation>送信した各日（長い履歴では週または月）、古い順：試行数、読み取った速度、短点・長点・文字内の間隔・字間・語間が正しいタイミングからどれだけずれたか（単位）。</translation>
    </message>
    <message>
        <source>Timing over the days, chart</source>
        <translation>日ごとのタイミングのグラフ</translation>
    </message>
    <message>
        <source>Lines of the spread of dots, dashes and gaps over the days; the table Timing by day beside it holds its numbers.</source>
        <translation>短点・長点・間隔のずれの日ごとの折れ線。横の表「日ごとのタイミング」にその数値があります。</translation>
    </message>
    <message>
        <source>Nothing sent yet. The trials of Practice › Send With Your Key show here, while Record History is on.</source>
        <translation>まだ送信がありません。「履歴を記録」がオンのとき、練習メニューの「電鍵で送信」の試行がここに出ます。</translation>
    </message>
    <message>
        <source>%1 trials of sending (%2 free). %3 of the characters sent read as sent; wrong %4, missing %5.</source>
        <translation>送信の試行 %1 回（うち自由送信 %2 回）。送った文字の %3 が送ったとおりに読めました。誤字 %4、脱字 %5。</translation>
    </message>
    <message>
        <source>(nothing)</source>
        <translation>（なし）</translation>
    </message>
    <message>
        <source>No days of sending yet</source>
        <translation>送信した日はまだありません</translation>
    </message>
    <message>
        <source>Off good timing by week [units]</source>
        <translation>週ごとのタイミングのずれ [単位]</translation>
    </message>
    <message>
        <source>Off good timing by month [units]</source>
        <translation>月ごとのタイミングのずれ [単位]</translation>
    </message>
    <message>
        <source>Off good timing over the days [units]</source>
        <translation>日ごとのタイミングのずれ [単位]</translation>
    </message>
    <message>
        <source>dots</source>
        <translation>短点</translation>
    </message>
    <message>
        <source>dashes</source>
        <translation>長点</translation>
    </message>
    <message>
        <source>gaps in characters</source>
        <translation>文字内の間隔</translation>
    </message>
    <message>
        <source>letter gaps</source>
        <translation>字間</translation>
    </message>
    <message>
        <source>word gaps</source>
        <translation>語間</translation>
    </message>
</context>
<context>
    <name>rivek::SendingPanel</name>
    <message>
        <source>Sending</source>
        <translation>送信</translation>
    </message>
    <message>
        <source>&amp;Drill:</source>
        <translation>練習(&amp;D):</translation>
    </message>
    <message>
        <source>Echo</source>
        <translation>エコー</translation>
    </message>
    <message>
        <source>Send What You See</source>
        <translation>見て送信</translation>
    </message>
    <message>
        <source>Free Sending</source>
        <translation>自由送信</translation>
    </message>
    <message>
        <source>Drill</source>
        <translation>練習</translation>
    </message>
    <message>
        <source>Echo: Rivek sends an item and you send it back. Send What You See: the item is shown and you send it. Free Sending: send anything, Rivek reads it.</source>
        <translation>エコー：Rivek が送った項目を送り返します。見て送信：表示された項目を送ります。自由送信：何でも送り、Rivek が読みます。</translation>
    </message>
    <message>
        <source>Keys</source>
        <translation>キー</translation>
    </message>
    <message>
        <source>What to do</source>
        <translation>すること</translation>
    </message>
    <message>
        <source>What Rivek reads</source>
        <translation>Rivek が読んだ文</translation>
    </message>
    <message>
        <source>Correction</source>
        <translation>添削</translation>
    </message>
    <message>
        <source>Line 1 the item, line 2 what Rivek read of your sending, corrected: red wrong or extra, blue missing.</source>
        <translation>一行目は項目、二行目は Rivek があなたの送信から読んだ文の添削：赤は誤りと余分、青は脱字。</translation>
    </message>
    <message>
        <source>What you keyed</source>
        <translation>送信した符号</translation>
    </message>
    <message>
        <source>Your timing</source>
        <translation>打鍵のタイミング</translation>
    </message>
    <message>
        <source>(%1 characters a minute)</source>
        <translation>（毎分 %1 字）</translation>
    </message>
    <message>
        <source>Your timing shows here after each trial.</source>
        <translation>試行のたびに打鍵のタイミングがここに出ます。</translation>
    </message>
</context>
<context>
    <name>rivek::SendingSummaryDialog</name>
    <message>
        <source>Sending Session Summary</source>
        <translation>送信セッションのまとめ</translation>
    </message>
    <message>
        <source>1 trial</source>
        <translation>試行 1 回</translation>
    </message>
    <message>
        <source>%1 trials</source>
        <translation>試行 %1 回</translation>
    </message>
    <message>
        <source>%1 in %2</source>
        <translation>%2 で %1</translation>
    </message>
    <message>
        <source>%1: %2 in %3</source>
        <translation>%1：%3 で %2</translation>
    </message>
    <message>
        <source>%1 % of the characters read as sent (%2 of %3); wrong %4, missing %5.</source>
        <translation>文字の %1 % が送ったとおりに読めました（%3 字中 %2 字）。誤字 %4、脱字 %5。</translation>
    </message>
    <message>
        <source>Nothing was keyed.</source>
        <translation>何も打鍵されませんでした。</translation>
    </message>
    <message>
        <source>%1 not read (%2×)</source>
        <translation>%1 が読めず（%2 回）</translation>
    </message>
    <message>
        <source>%1 read as %2 (%3×)</source>
        <translation>%1 が %2 と読まれた（%3 回）</translation>
    </message>
    <message>
        <source>Most often mis-sent: %1.</source>
        <translation>送り誤りの多い文字：%1。</translation>
    </message>
    <message>
        <source>Your least even characters, as keyed above good timing:</source>
        <translation>タイミングがいちばん不揃いだった文字（打ったとおりの下に正しいタイミング）：</translation>
    </message>
    <message>
        <source>&amp;Next Session</source>
        <translation>次のセッション(&amp;N)</translation>
    </message>
</context>
<context>
    <name>rivek::SessionSummary</name>
    <message>
        <source>space</source>
        <translation>スペース</translation>
    </message>
    <message>
        <source>Session Summary</source>
        <translation>セッションのまとめ</translation>
    </message>
    <message>
        <source>%1: 1 group in %2</source>
        <translation>%1：%2 で 1 グループ</translation>
    </message>
    <message>
        <source>%1: %2 groups in %3</source>
        <translation>%1：%3 で %2 グループ</translation>
    </message>
    <message>
        <source>%1 % right</source>
        <translation>正解 %1 %</translation>
    </message>
    <message>
        <source>%1 of %2 characters right.</source>
        <translation>%2 文字のうち %1 文字が正解。</translation>
    </message>
    <message>
        <source>Whole items copied: %1 % (%2 of %3 items without an error)</source>
        <translation>誤りなく受信した項目：%1 %（%3 項目のうち %2）</translation>
    </message>
    <message>
        <source>%1 %2 % (%3 of %4)</source>
        <translation>%1 %2 %（%4 回のうち %3）</translation>
    </message>
    <message>
        <source>Every character was right.</source>
        <translation>すべての文字が正解でした。</translation>
    </message>
    <message>
        <source>Worst characters: %1</source>
        <translation>苦手な文字：%1</translation>
    </message>
    <message>
        <source>Earlier sessions of this material: asking the history…</source>
        <translation>この教材の以前のセッション：履歴に問い合わせています…</translation>
    </message>
    <message>
        <source>&amp;Next Session</source>
        <translation>次のセッション(&amp;N)</translation>
    </message>
    <message>
        <source>This is your first session of this material in the history.</source>
        <translation>履歴にあるこの教材のセッションはこれが最初です。</translation>
    </message>
    <message>
        <source>better than their mean, %1 %.</source>
        <translation>その平均 %1 % より良い結果です。</translation>
    </message>
    <message>
        <source>below their mean, %1 %.</source>
        <translation>その平均 %1 % を下回りました。</translation>
    </message>
    <message>
        <source>the same as their mean.</source>
        <translation>その平均と同じです。</translation>
    </message>
    <message>
        <source>The last session of this material: %1 %.</source>
        <translation>この教材の前回のセッション：%1 %。</translation>
    </message>
    <message>
        <source>The last %1 sessions of this material: %2 % (oldest first); this one is %3</source>
        <translation>この教材の直近 %1 回のセッション：%2 %（古い順）。今回は%3</translation>
    </message>
    <message>
        <source>You copy 90 % of the last 100 characters of this lesson: Koch lesson %1 is offered.</source>
        <translation>このレッスンの直近 100 文字のうち 90 % を正しく受信しています。Koch 法 第%1課をおすすめします。</translation>
    </message>
    <message>
        <source>Go to Lesson %1</source>
        <translation>第%1課へ進む</translation>
    </message>
    <message>
        <source>Closes the summary and starts another session of the same material.</source>
        <translation>まとめを閉じ、同じ教材で次のセッションを始めます。</translation>
    </message>
    <message>
        <source>Closes the summary and moves on to the offered Koch lesson, with one character more.</source>
        <translation>まとめを閉じ、おすすめの Koch 法の次の課（文字が 1 つ増えます）に進みます。</translation>
    </message>
    <message>
        <source>Closes the summary; the drill stays where it is.</source>
        <translation>まとめを閉じます。練習はそのままです。</translation>
    </message>
    <message>
        <source>%1 (%2)</source>
        <translation>%1（%2 回）</translation>
    </message>
    <message>
        <source>, </source>
        <translation>、</translation>
    </message>
    <message>
        <source>%1 and %2 more</source>
        <translation>%1 ほか %2 文字</translation>
    </message>
    <message>
        <source>no Morse code for %1</source>
        <translation>%1はモールス符号がありません</translation>
    </message>
    <message>
        <source>%1 only with Practice › Material › Extended Signs</source>
        <translation>%1は［練習］›［教材］›［拡張記号］をオンにしたときだけ送信します</translation>
    </message>
    <message>
        <source>1 byte that is not UTF-8 text</source>
        <translation>UTF-8 のテキストでないバイトが 1 個ありました</translation>
    </message>
    <message>
        <source>%1 bytes that are not UTF-8 text</source>
        <translation>UTF-8 のテキストでないバイトが %1 個ありました</translation>
    </message>
    <message>
        <source>Left out of the text: %1.</source>
        <translation>テキストから除いた文字：%1。</translation>
    </message>
    <message>
        <source>; </source>
        <translation>。</translation>
    </message>
    <message>
        <source>“%1”</source>
        <translation>「%1」</translation>
    </message>
</context>
<context>
    <name>rivek::SingleCharacterPacer</name>
    <message>
        <source>The median time from the end of a character&apos;s sound to its key, in this drill</source>
        <translation>この練習で、文字の音が終わってからキーを押すまでの時間の中央値</translation>
    </message>
    <message>
        <source>Single Characters Pace (&amp;A)</source>
        <translation>1 文字ずつのペース (&amp;A)</translation>
    </message>
    <message>
        <source>%1 s</source>
        <translation>%1 秒</translation>
    </message>
    <message>
        <source>No Limit</source>
        <translation>制限なし</translation>
    </message>
    <message>
        <source>No Pause</source>
        <translation>間なし</translation>
    </message>
    <message>
        <source>Pause before the next character</source>
        <translation>次の文字までの間</translation>
    </message>
    <message>
        <source>Time limit after the sound</source>
        <translation>音の後の制限時間</translation>
    </message>
    <message>
        <source>median
%1 ms</source>
        <translation>中央値
%1 ms</translation>
    </message>
    <message>
        <source>median
–</source>
        <translation>中央値
–</translation>
    </message>
    <message>
        <source>For Single Characters: the pause before the next character, and how long a character waits for its key.</source>
        <translation>1 文字ずつの練習で、次の文字までの間と、1 文字がキーを待つ時間。</translation>
    </message>
    <message>
        <source>A character not answered %1 s after its sound counts as missed.</source>
        <translation>音の後 %1 秒以内に答えなかった文字は脱字と数えます。</translation>
    </message>
    <message>
        <source>A character waits for its key as long as it takes.</source>
        <translation>キーを押すまで、いつまでも待ちます。</translation>
    </message>
    <message>
        <source>The next character sounds %1 s after your key.</source>
        <translation>キーを押してから %1 秒後に次の文字が鳴ります。</translation>
    </message>
    <message>
        <source>The next character sounds at once after your key.</source>
        <translation>キーを押すとすぐに次の文字が鳴ります。</translation>
    </message>
</context>
<context>
    <name>rivek::SpeedPage</name>
    <message>
        <source>Character</source>
        <translation>文字</translation>
    </message>
    <message>
        <source>Median [ms]</source>
        <translation>中央値 [ms]</translation>
    </message>
    <message>
        <source>Grade</source>
        <translation>評価</translation>
    </message>
    <message>
        <source>Times timed</source>
        <translation>計測回数</translation>
    </message>
    <message>
        <source>Take off my typing baseline (%1 ms)</source>
        <translation>入力の基準値（%1 ms）を差し引く</translation>
    </message>
    <message>
        <source>Take off my typing baseline (measure it under Practice › Measure My Typing)</source>
        <translation>入力の基準値を差し引く（［練習］›［自分の入力速度を測る］で測ります）</translation>
    </message>
    <message>
        <source>Times less the typing baseline of %1 ms.</source>
        <translation>時間は入力の基準値 %1 ms を差し引いたものです。</translation>
    </message>
    <message>
        <source>Times as measured, from the end of each character&apos;s sound to its key.</source>
        <translation>時間は測ったままの値で、各文字の音の終わりからキーまでです。</translation>
    </message>
    <message>
        <source>No character has been timed yet. Every character typed right is timed from the end of its sound to its key, while Record History is on.</source>
        <translation>まだ計測した文字はありません。［履歴を記録］がオンの間、正しく入力した文字ごとに、音の終わりからキーまでの時間を計ります。</translation>
    </message>
    <message>
        <source>%1 characters timed. Median time %2 ms; median copy-behind: %3.</source>
        <translation>%1 文字を計測。時間の中央値 %2 ms、遅れ受信の中央値：%3。</translation>
    </message>
    <message>
        <source>No character timed yet</source>
        <translation>まだ計測した文字はありません</translation>
    </message>
    <message>
        <source>Median time of each character, the slowest first</source>
        <translation>文字ごとの時間の中央値（遅い順）</translation>
    </message>
    <message>
        <source>median less the baseline [ms]</source>
        <translation>中央値から基準値を引いたもの [ms]</translation>
    </message>
    <message>
        <source>median [ms]</source>
        <translation>中央値 [ms]</translation>
    </message>
    <message>
        <source>No days with timed characters yet</source>
        <translation>計測した日はまだありません</translation>
    </message>
    <message>
        <source>Median time over the days</source>
        <translation>日ごとの時間の中央値</translation>
    </message>
    <message>
        <source>Recognition times</source>
        <translation>聞き取りの時間</translation>
    </message>
    <message>
        <source>Each character&apos;s median time from the end of its sound to its key, the slowest first, its grade and how often it was timed.</source>
        <translation>文字ごとに、音が終わってからキーを押すまでの時間の中央値（遅い順）、その評価と計測回数。</translation>
    </message>
    <message>
        <source>Recognition times, chart</source>
        <translation>聞き取りの時間のグラフ</translation>
    </message>
    <message>
        <source>Bars of each character&apos;s median time, the slowest first; the table Recognition times beside it holds its numbers.</source>
        <translation>文字ごとの時間の中央値の棒グラフ（遅い順）。数値は隣の表「聞き取りの時間」にあります。</translation>
    </message>
    <message>
        <source>Recognition time over the days, chart</source>
        <translation>日ごとの聞き取りの時間のグラフ</translation>
    </message>
    <message>
        <source>Session</source>
        <translation>セッション</translation>
    </message>
    <message>
        <source>Groups</source>
        <translation>グループ</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>始め</translation>
    </message>
    <message>
        <source>Best without error</source>
        <translation>誤りなしの最高</translation>
    </message>
    <message>
        <source>End</source>
        <translation>終わり</translation>
    </message>
    <message>
        <source>The speed of each of the latest sessions in characters a minute (PARIS): at its start, the highest answered without error, and at its end</source>
        <translation>最近の各セッションの速度（PARIS 方式の毎分の字数）：始め、誤りなく答えた最高、終わり</translation>
    </message>
    <message>
        <source>Speed of the latest sessions</source>
        <translation>最近のセッションの速度</translation>
    </message>
    <message>
        <source>–</source>
        <translation>–</translation>
    </message>
    <message>
        <source>Day</source>
        <translation>日付</translation>
    </message>
    <message>
        <source>Recognition time by day</source>
        <translation>日ごとの聞き取りの時間</translation>
    </message>
    <message>
        <source>Too narrow to name a character: the table lists them</source>
        <translation>狭すぎて文字の名前を示せません。表にすべてあります</translation>
    </message>
    <message>
        <source>instant</source>
        <translation>即座</translation>
    </message>
    <message>
        <source>good</source>
        <translation>良好</translation>
    </message>
    <message>
        <source>slow</source>
        <translation>遅い</translation>
    </message>
    <message>
        <source>A line of the median time of each day on which characters were timed (week or month over a long history); the table Recognition time by day beside it holds its numbers.</source>
        <translation>文字の時間を計測した日ごと（履歴が長いときは週ごとまたは月ごと）の、時間の中央値の折れ線グラフ。横の表「日ごとの聞き取りの時間」にその数値があります。</translation>
    </message>
    <message>
        <source>Each day on which characters were timed (week or month over a long history), the oldest first: the median time and how many were timed.</source>
        <translation>文字の時間を計測した日ごと（履歴が長いときは週ごとまたは月ごと、古い順）：時間の中央値と計測した文字数。</translation>
    </message>
    <message>
        <source>Median time by week</source>
        <translation>週ごとの時間の中央値</translation>
    </message>
    <message>
        <source>Median time by month</source>
        <translation>月ごとの時間の中央値</translation>
    </message>
    <message>
        <source>Grades, less your typing baseline of %1 ms: instant under %2 ms, good under %3 ms.</source>
        <translation>評価（入力の基準値 %1 ms を差し引いて）：%2 ms 未満は即座、%3 ms 未満は良好。</translation>
    </message>
    <message>
        <source>Grades: instant under %1 ms, good under %2 ms from the end of the sound to the key.</source>
        <translation>評価：音の終わりからキーまで %1 ms 未満は即座、%2 ms 未満は良好。</translation>
    </message>
    <message>
        <source>Times over %1 ms, copying behind rather than recognising, are left out of the medians: %2.</source>
        <translation>%1 ms を超える時間は聞き取りではなく遅れ受信として中央値から除きました：%2 件。</translation>
    </message>
</context>
<context>
    <name>rivek::StatisticsWindow</name>
    <message>
        <source>&amp;Speed:</source>
        <translation>速度(&amp;S):</translation>
    </message>
    <message>
        <source>&amp;Export CSV…</source>
        <translation>CSV の書き出し(&amp;E)…</translation>
    </message>
    <message>
        <source>All speeds</source>
        <translation>すべての速度</translation>
    </message>
    <message>
        <source>Groups</source>
        <translation>グループ</translation>
    </message>
    <message>
        <source>Characters sent</source>
        <translation>送信文字数</translation>
    </message>
    <message>
        <source>Right</source>
        <translation>正解</translation>
    </message>
    <message>
        <source>Wrong</source>
        <translation>誤字</translation>
    </message>
    <message>
        <source>Missing</source>
        <translation>脱字</translation>
    </message>
    <message>
        <source>Extra typed</source>
        <translation>余分な入力</translation>
    </message>
    <message>
        <source>This drill</source>
        <translation>この練習</translation>
    </message>
    <message>
        <source>All time</source>
        <translation>全期間</translation>
    </message>
    <message>
        <source>Character</source>
        <translation>文字</translation>
    </message>
    <message>
        <source>Sent</source>
        <translation>送信</translation>
    </message>
    <message>
        <source>Taken for</source>
        <translation>誤って取った文字</translation>
    </message>
    <message>
        <source>&amp;Characters</source>
        <translation>文字(&amp;C)</translation>
    </message>
    <message>
        <source>Times</source>
        <translation>回数</translation>
    </message>
    <message>
        <source>C&amp;onfusions</source>
        <translation>取り違え(&amp;O)</translation>
    </message>
    <message>
        <source>P&amp;rogress</source>
        <translation>上達(&amp;R)</translation>
    </message>
    <message>
        <source>Every scored trial is recorded in %1.</source>
        <translation>採点した試行はすべて %1 に記録されます。</translation>
    </message>
    <message>
        <source>%1 trials wait to be written.</source>
        <translation>%1 回分の試行が書き込みを待っています。</translation>
    </message>
    <message>
        <source>%1 (%2 groups)</source>
        <translation>%1（%2 グループ）</translation>
    </message>
    <message>
        <source>%1 ×%2</source>
        <comment>a character typed, and how many times</comment>
        <translation>%1 ×%2</translation>
    </message>
    <message>
        <source>No characters sent yet</source>
        <translation>まだ送信した文字がありません</translation>
    </message>
    <message>
        <source>Errors of each character, the worst first</source>
        <translation>文字ごとの誤り（多い順）</translation>
    </message>
    <message>
        <source>taken for another</source>
        <translation>誤字</translation>
    </message>
    <message>
        <source>missing</source>
        <translation>脱字</translation>
    </message>
    <message>
        <source>No days practised yet</source>
        <translation>まだ練習した日がありません</translation>
    </message>
    <message>
        <source>Progress over the days</source>
        <translation>日ごとの上達</translation>
    </message>
    <message>
        <source>% of characters right</source>
        <translation>正解した文字の %</translation>
    </message>
    <message>
        <source>speed [PARIS], mean</source>
        <translation>速度 [PARIS]、平均</translation>
    </message>
    <message>
        <source>right</source>
        <translation>正解</translation>
    </message>
    <message>
        <source>speed [PARIS]</source>
        <translation>速度 [PARIS]</translation>
    </message>
    <message>
        <source>The Koch lessons are under Practice › Character Set; in a lesson, Rivek offers the next one once you copy 90 of the last 100 characters right.</source>
        <translation>Koch 法のレッスンは［練習］›［文字セット］にあります。レッスン中、直近 100 文字のうち 90 文字を正しく受信すると、次のレッスンをおすすめします。</translation>
    </message>
    <message>
        <source>Koch lesson %1: nothing sent in it yet.</source>
        <translation>Koch 法 第%1課：まだ何も送信していません。</translation>
    </message>
    <message>
        <source>Koch lesson %1: %2 of the last %3 characters right (%4 sent in this lesson).</source>
        <translation>Koch 法 第%1課：直近 %3 文字のうち %2 文字が正解（このレッスンで %4 文字送信）。</translation>
    </message>
    <message>
        <source>The next lesson is offered at 90 right of the last 100.</source>
        <translation>直近 100 文字のうち 90 文字が正解になると次のレッスンをおすすめします。</translation>
    </message>
    <message>
        <source>This is the last lesson: every character is yours.</source>
        <translation>これが最後のレッスンです。すべての文字を覚えました。</translation>
    </message>
    <message>
        <source>You are ready for lesson %1: Practice › Character Set › Koch Lessons.</source>
        <translation>第%1課に進めます：［練習］›［文字セット］›［Koch 法のレッスン］。</translation>
    </message>
    <message>
        <source>&amp;Material:</source>
        <translation>教材(&amp;M):</translation>
    </message>
    <message>
        <source>All material</source>
        <translation>すべての教材</translation>
    </message>
    <message>
        <source>%1 %2 (%3 of %4)</source>
        <translation>%1 %2（%4 のうち %3）</translation>
    </message>
    <message>
        <source>Whole items copied, without a single error: %1</source>
        <translation>誤りなく受信した項目：%1</translation>
    </message>
    <message>
        <source>Spee&amp;d</source>
        <translation>速さ(&amp;D)</translation>
    </message>
    <message>
        <source>Day</source>
        <translation>日付</translation>
    </message>
    <message>
        <source>Mean speed [PARIS]</source>
        <translation>平均速度 [PARIS]</translation>
    </message>
    <message>
        <source>Totals</source>
        <translation>合計</translation>
    </message>
    <message>
        <source>This drill and all time: groups, characters sent, and the shares right, wrong and missing.</source>
        <translation>この練習と全期間の組数、送信文字数、正解・誤字・脱字の割合。</translation>
    </message>
    <message>
        <source>Characters</source>
        <translation>文字</translation>
    </message>
    <message>
        <source>Each character sent, the worst first: how often sent, right and missing, and what it was taken for.</source>
        <translation>送信した文字ごとに、成績の悪い順で、送信回数・正解・脱字と、取り違えた文字。</translation>
    </message>
    <message>
        <source>Errors of each character, chart</source>
        <translation>文字ごとの誤り（グラフ）</translation>
    </message>
    <message>
        <source>Bars of each character&apos;s errors, taken for another and missing; the table Characters beside it holds its numbers.</source>
        <translation>文字ごとの取り違えと脱字の棒グラフ。数値は隣の表「文字」にあります。</translation>
    </message>
    <message>
        <source>Confusions</source>
        <translation>取り違え</translation>
    </message>
    <message>
        <source>The pairs of a character sent and the one typed for it, the most frequent first.</source>
        <translation>送信した文字と入力した文字の組、多い順。</translation>
    </message>
    <message>
        <source>Progress by day</source>
        <translation>日ごとの上達</translation>
    </message>
    <message>
        <source>Progress over the days, chart</source>
        <translation>日ごとの上達（グラフ）</translation>
    </message>
    <message>
        <source>Shows the numbers of one speed only.</source>
        <translation>一つの速度の数値だけを表示します。</translation>
    </message>
    <message>
        <source>On the &amp;air</source>
        <translation>電波の上(&amp;A)</translation>
    </message>
    <message>
        <source>Too narrow to name a character: the table lists them</source>
        <translation>狭すぎて文字の名前を示せません。表にすべてあります</translation>
    </message>
    <message>
        <source>Each day practised, or each week or month over a long history: groups, characters sent, the share right and the mean speed.</source>
        <translation>練習した日ごと（履歴が長いときは週ごとまたは月ごと）の組数、送信文字数、正解の割合、平均速度。</translation>
    </message>
    <message>
        <source>Lines of the share right and the mean speed of each day (week or month over a long history); the table Progress by day beside it holds its numbers.</source>
        <translation>日ごと（履歴が長いときは週ごとまたは月ごと）の正解の割合と平均速度の折れ線グラフ。数値は隣の表「日ごとの上達」にあります。</translation>
    </message>
    <message>
        <source>Progress by week</source>
        <translation>週ごとの上達</translation>
    </message>
    <message>
        <source>Progress by month</source>
        <translation>月ごとの上達</translation>
    </message>
    <message>
        <source>Rivek - Statistics</source>
        <translation>Rivek - 統計</translation>
    </message>
    <message>
        <source>Se&amp;nding</source>
        <translation>送信(&amp;N)</translation>
    </message>
    <message>
        <source>Shows the numbers of one material only (%1), random groups by their character set.</source>
        <translation>一つの教材（%1）の数値だけを表示します。ランダムなグループは出題文字ごとです。</translation>
    </message>
    <message>
        <source>Against the c&amp;lock</source>
        <translation>時間との勝負(&amp;L)</translation>
    </message>
    <message>
        <source>, </source>
        <translation>、</translation>
    </message>
</context>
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
        <source>Rivek could not finish this step. The drill goes on from where it was.</source>
        <translation>Rivek はこの処理を完了できませんでした。練習はその時点から続きます。</translation>
    </message>
    <message>
        <source>No program was found to open the user guide.</source>
        <translation>利用ガイドを開くプログラムが見つかりません。</translation>
    </message>
    <message>
        <source>The desktop could not open the user guide (xdg-open ended with status %1).</source>
        <translation>デスクトップが利用ガイドを開けませんでした（xdg-open が状態 %1 で終了）。</translation>
    </message>
    <message>
        <source>The desktop could not open the user guide (xdg-open stopped unexpectedly).</source>
        <translation>デスクトップが利用ガイドを開けませんでした（xdg-open が予期せず止まりました）。</translation>
    </message>
    <message>
        <source>The desktop could not open the user guide (xdg-open could not be started).</source>
        <translation>デスクトップが利用ガイドを開けませんでした（xdg-open を起動できません）。</translation>
    </message>
    <message>
        <source>Support Page</source>
        <translation>サポートページ</translation>
    </message>
    <message>
        <source>%1 Open it in a web browser; it is here:

%2</source>
        <translation>%1 ウェブブラウザーで開いてください。場所はここです：

%2</translation>
    </message>
    <message>
        <source>Copy Path</source>
        <translation>パスをコピー</translation>
    </message>
    <message>
        <source>Preferences</source>
        <translation>設定</translation>
    </message>
    <message>
        <source>Enter: next group</source>
        <translation>Enter で次へ</translation>
    </message>
    <message>
        <source>Export Practice Audio</source>
        <translation>練習音声の書き出し</translation>
    </message>
    <message>
        <source>Rivek could not read the material “%1”.</source>
        <translation>Rivek は教材「%1」を読めませんでした。</translation>
    </message>
    <message>
        <source>Practice audio files, the preferences, and leaving Rivek.</source>
        <translation>練習音声ファイル、設定、Rivek の終了。</translation>
    </message>
    <message>
        <source>Writes groups to a sound file, with a key file of what was sent, to practise away from the screen.</source>
        <translation>グループを音声ファイルに書き出し、送った内容を解答ファイルに書きます。画面から離れて練習できます。</translation>
    </message>
    <message>
        <source>The sound, the look and the drill&apos;s settings beyond the main window&apos;s.</source>
        <translation>音、見た目、メインウィンドウにない練習の設定。</translation>
    </message>
    <message>
        <source>Ends Rivek; the frequency, speed and group length are kept for next time.</source>
        <translation>Rivek を終了します。周波数、速度、グループの文字数は次回のために保存します。</translation>
    </message>
    <message>
        <source>The guide and what Rivek is.</source>
        <translation>ガイドと Rivek について。</translation>
    </message>
    <message>
        <source>Opens Rivek&apos;s guide in the web browser.</source>
        <translation>Rivek のガイドをウェブブラウザーで開きます。</translation>
    </message>
    <message>
        <source>Rivek&apos;s version, author and licence.</source>
        <translation>Rivek のバージョン、作者、ライセンス。</translation>
    </message>
    <message>
        <source>guide.html</source>
        <comment>the file name of the user guide in this language (guide-ja.html is the Japanese one)</comment>
        <translation>guide-ja.html</translation>
    </message>
</context>
<context>
    <name>rivek::TimingStripView</name>
    <message>
        <source>gap</source>
        <translation>間隔</translation>
    </message>
    <message>
        <source>dash</source>
        <translation>長点</translation>
    </message>
    <message>
        <source>dot</source>
        <translation>短点</translation>
    </message>
    <message>
        <source>Read at %1 characters a minute</source>
        <translation>読み取った速度は毎分 %1 字</translation>
    </message>
    <message>
        <source>dashes %1 dots long (good: 3)</source>
        <translation>長点は短点の %1 倍（正しくは 3）</translation>
    </message>
    <message>
        <source>dots %1</source>
        <translation>短点 %1</translation>
    </message>
    <message>
        <source>dashes %1</source>
        <translation>長点 %1</translation>
    </message>
    <message>
        <source>gaps in characters %1</source>
        <translation>文字内の間隔 %1</translation>
    </message>
    <message>
        <source>letter gaps %1</source>
        <translation>字間 %1</translation>
    </message>
    <message>
        <source>word gaps %1</source>
        <translation>語間 %1</translation>
    </message>
    <message>
        <source>off good timing by (units) %1</source>
        <translation>正しいタイミングからのずれ（単位）%1</translation>
    </message>
    <message>
        <source>well timed</source>
        <translation>よいタイミング</translation>
    </message>
    <message>
        <source>%1 %2 units too short</source>
        <comment>dot, dash or gap; units</comment>
        <translation>%1が %2 単位短すぎ</translation>
    </message>
    <message>
        <source>%1 %2 units too long</source>
        <comment>dot, dash or gap; units</comment>
        <translation>%1が %2 単位長すぎ</translation>
    </message>
    <message>
        <source>%1: %2 units (good: %3); %4</source>
        <comment>character: pieces as keyed (good timing); the worst</comment>
        <translation>%1：%2 単位（正しくは %3）、%4</translation>
    </message>
    <message>
        <source>Timing strips</source>
        <translation>タイミングの帯</translation>
    </message>
    <message>
        <source>Each character&apos;s timing as keyed above good timing; none yet.</source>
        <translation>各文字の打ったとおりのタイミングと正しいタイミング。まだありません。</translation>
    </message>
    <message>
        <source>Timing strips of the characters you send show here.</source>
        <translation>送った文字のタイミングの帯がここに出ます。</translation>
    </message>
</context>
<context>
    <name>rivek::TypingBaselineDialog</name>
    <message>
        <source>Measure My Typing</source>
        <translation>自分の入力速度を測る</translation>
    </message>
    <message>
        <source>Type each letter as soon as you see it. %1 letters; a wrong key is not counted.</source>
        <translation>文字が見えたらすぐにその文字を入力してください。全部で %1 文字。違うキーは数えません。</translation>
    </message>
    <message>
        <source>Keep as My Baseline</source>
        <translation>基準値として残す</translation>
    </message>
    <message>
        <source>Your typing baseline: %1 ms (the median of %2 letters).</source>
        <translation>あなたの入力の基準値：%1 ms（%2 文字の中央値）。</translation>
    </message>
    <message>
        <source>Letter %1 of %2</source>
        <translation>%2 文字中 %1 文字目</translation>
    </message>
    <message>
        <source>Letter to type</source>
        <translation>入力する文字</translation>
    </message>
    <message>
        <source>Keeps the median time as your typing baseline, which the speed drills can take off each answer&apos;s time.</source>
        <translation>中央値をあなたの入力の基準値として残します。速度の練習では、各解答の時間からこれを差し引けます。</translation>
    </message>
</context>
</TS>
