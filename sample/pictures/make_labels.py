#!/usr/bin/env python3
# Remakes the labels of the sample's system pictures with ImageMagick and the IPA Gothic
# font: one PNG for each coded picture that has labels (labels/NAME.png over coded/NAME.txt),
# of the picture's size, transparent where nothing is written. The build lays each over
# its painted rectangles (akbtool paint --over) as it makes the layer archive. The PNG
# files are kept in the repository, so the game build needs only the picture tool; run
# this by hand after changing a label or a recipe's layout.
#
# The recipes give every part and state a flat colour of its own, which tests read from
# one pixel; the labels keep clear of each part's outer 4 pixels so that those stay as
# painted. The glyphs that the pages copy one by one (slot numbers, dates and times,
# percentages) are drawn without anti-aliasing in colours of their own, so that every
# pixel of a glyph is exactly that colour: a test finds a digit by its colour.
import os
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
IM = os.environ.get('IM', '/usr/bin/convert')
FONT = os.environ.get('FONT', '/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf')

# Text in each control state: normal, hovered, pressed (on the gold ground), unavailable.
TEXT = ['#E8EEFC', '#FFFFFF', '#2A1E00', '#7C828C']
GOLD = '#E8C868'
MUTED = '#9AA4B4'
# Switches: ON is lit, OFF is quiet; both dark on the pressed ground.
ON = ['#FFD766', '#FFE9A0', '#2A1E00']
OFF = ['#8E96A6', '#C8D0E0', '#2A1E00']


def glyph(k):
    """The colour of large glyph k (slot marks, percent digits): a light grey-blue whose
    blue tells the glyph."""
    return 'rgb(232,236,%d)' % (240 - k)


def small_glyph(k):
    """The colour of small glyph k (the digits of dates and times, '/' and ':')."""
    return 'rgb(212,220,%d)' % (236 - k)


class Sheet:
    def __init__(self, name, width, height):
        self.name, self.width, self.height = name, width, height
        self.args = [IM, '-size', '%dx%d' % (width, height), 'xc:none', '-font', FONT]

    def text(self, x, y, w, h, text, colour, size, align='center', antialias=True):
        """Text in the box (x, y, w, h): centred in it, or against its left or right edge,
        and always centred up and down."""
        if not text:
            return
        dy = y + h / 2 - self.height / 2
        if align == 'center':
            gravity, dx = 'Center', x + w / 2 - self.width / 2
        elif align == 'left':
            gravity, dx = 'West', x
        else:
            gravity, dx = 'East', self.width - (x + w)
        self.args += ['+antialias' if not antialias else '-antialias', '-gravity', gravity,
                      '-pointsize', str(size), '-fill', colour, '-stroke', 'none',
                      '-annotate', '%+d%+d' % (round(dx), round(dy)), text.replace('%', '%%'), '-antialias']

    def draw(self, what, fill='none', stroke='none', width=1):
        self.args += ['-gravity', 'NorthWest', '-fill', fill, '-stroke', stroke, '-strokewidth', str(width),
                      '-draw', what, '-stroke', 'none']

    def frame(self, x, y, w, h, colour, width=1):
        self.draw('rectangle %d,%d %d,%d' % (x, y, x + w - 1, y + h - 1), stroke=colour, width=width)

    def up(self, x, y, w, h, colour, half=8):
        cx, cy = x + w // 2, y + h // 2
        self.draw('polygon %d,%d %d,%d %d,%d' % (cx - half, cy + half // 2, cx + half, cy + half // 2, cx,
                                                  cy - half + half // 2 - 2), fill=colour)

    def down(self, x, y, w, h, colour, half=8):
        cx, cy = x + w // 2, y + h // 2
        self.draw('polygon %d,%d %d,%d %d,%d' % (cx - half, cy - half // 2, cx + half, cy - half // 2, cx,
                                                  cy + half - half // 2 + 2), fill=colour)

    def grip(self, x, y, w, h, colour, across=True):
        """Three short lines in the middle of a knob or thumb."""
        cx, cy = x + w // 2, y + h // 2
        for i in (-1, 0, 1):
            if across:
                self.draw('line %d,%d %d,%d' % (cx - 6, cy + 3 * i, cx + 5, cy + 3 * i), stroke=colour)
            else:
                self.draw('line %d,%d %d,%d' % (cx + 3 * i, cy - 6, cx + 3 * i, cy + 5), stroke=colour)

    def tick(self, x, y, colour):
        """A tick mark in the 20 × 20 square from (x, y)."""
        self.draw('polyline %d,%d %d,%d %d,%d' % (x + 4, y + 10, x + 8, y + 15, x + 16, y + 5), stroke=colour,
                  width=3)

    def save(self):
        out = os.path.join(HERE, 'labels', self.name + '.png')
        subprocess.run(self.args + ['-strip', 'PNG32:' + out], check=True)


# Tab labels by column of a tab sheet: the configuration, sound, backlog, save and load
# pages, the page's own button (the defaults), the return to the title, back, exit.
TAB_LABELS = ['環境\n設定', 'サウ\nンド', '履歴', 'セーブ', 'ロード', '初期化', 'タイ\nトル', '戻る', '終了', '']
# The save, load and backlog pages have no defaults button.
PAGE_TAB_LABELS = TAB_LABELS[:5] + [''] + TAB_LABELS[6:]


def tab_size(label):
    if '\n' in label:
        return 13
    return 16 if len(label) <= 2 else 12


def tabs(sheet, x0, y0, columns, w, h, labels=TAB_LABELS):
    for c in range(columns):
        for s in range(4):
            sheet.text(x0 + w * c, y0 + h * s, w, h, labels[c], TEXT[s], tab_size(labels[c]))


def band_rule(sheet, x, y, width):
    sheet.draw('line %d,%d %d,%d' % (x, y, x + width - 1, y), stroke='rgba(201,162,39,0.6)')


# ---------------------------------------------------------------- the title
def title():
    s = Sheet('title_bg', 1280, 720)
    s.text(240, 196, 800, 84, 'vessrane', '#E8EEFC', 64)
    s.draw('line 480,286 799,286', stroke='rgba(201,162,39,0.8)')
    s.text(240, 290, 800, 40, 'サンプルゲーム', GOLD, 24)
    s.save()

    s = Sheet('title_p', 976, 464)
    buttons = [(0, 0, 155, 'はじめから'), (155, 0, 189, 'つづきから'), (344, 0, 130, 'ロード'),
               (474, 0, 130, '設定'), (0, 232, 128, 'おまけ'), (128, 232, 212, '終了'),
               (340, 232, 159, 'ギャラリー'), (499, 232, 159, 'シーン回想'), (658, 232, 159, '音楽鑑賞'),
               (817, 232, 130, '戻る')]
    for x, y, w, label in buttons:
        for r in range(4):
            s.text(x, y + 58 * r, w, 58, label, TEXT[r], 24)
    s.save()


# ---------------------------------------------------------------- the yes/no dialogs
QUESTIONS = ['ゲームを終了しますか？', 'タイトル画面に戻りますか？', 'このセーブデータを削除しますか？',
             'このセーブデータに上書きしますか？', 'すべてのセーブデータを削除しますか？',
             'この場面からゲームを再開しますか？', 'シーン選択に戻りますか？', 'ここにセーブしますか？',
             'このデータをロードしますか？']


def dialog():
    s = Sheet('dialog_p', 965, 601)
    rim = 'rgba(201,162,39,0.7)'
    # The yes/no box: the check box at (272, 144) and what it does beside it.
    s.frame(4, 4, 497, 176, rim)
    s.text(298, 144, 200, 21, '今後この確認をしない', MUTED, 15, 'left')
    for r, question in enumerate(QUESTIONS):
        s.text(505, 40 * r, 460, 40, question, TEXT[0], 20)
    # The save-comment box: the comment field at (22, 106), the check box at (272, 223).
    s.frame(4, 188, 497, 256, rim)
    s.text(24, 184 + 80, 300, 22, 'コメント', MUTED, 15, 'left')
    s.text(298, 184 + 223, 200, 21, '今後この確認をしない', MUTED, 15, 'left')
    for st in range(3):
        s.text(0, 448 + 51 * st, 94, 51, 'はい', TEXT[st], 20)
        s.text(94, 448 + 51 * st, 94, 51, 'いいえ', TEXT[st], 20)
        s.frame(255 + 4, 448 + 21 * st + 4, 12, 13, TEXT[st])
        s.text(188, 448 + 25 * st, 67, 25, 'クリア', TEXT[st], 14)
    s.frame(255 + 4, 511 + 4, 12, 13, TEXT[2])
    s.tick(255, 511, TEXT[2])
    s.save()


# ---------------------------------------------------------------- save and load
def save():
    s = Sheet('save_p', 1692, 937)
    for st in range(3):
        # The last saved slot's cell says so under its marks; an empty slot's, in its comment's place.
        s.text(512 + 466, 127 * st + 58, 42, 62, '最新', GOLD if st < 2 else TEXT[2], 16)
        s.text(1024 + 220, 127 * st + 58, 244, 62, '空き', MUTED if st < 2 else TEXT[2], 22)
        for x, caption in ((0, 'クイックセーブ'), (412, 'オートセーブ')):
            s.text(x + 215, 381 + 127 * st + 12, 190, 30, caption, TEXT[st], 18)
    pages = [str(i + 1) for i in range(10)] + ['Q', 'A']
    for i, label in enumerate(pages):
        for st in range(4):
            s.text(824 + 45 * i, 381 + 40 * st, 45, 40, label, TEXT[st], 16)
    for st in range(4):
        s.grip(1364 + 38 * st, 381, 38, 92, TEXT[st])
        s.grip(1364 + 38 * st, 473, 38, 48, TEXT[st])
        s.up(1578, 32 * st, 42, 32, TEXT[st], 7)
        s.down(1620, 32 * st, 42, 32, TEXT[st], 7)
        s.text(1238, 586 + 43 * st, 43, 43, '削除', TEXT[st], 15)
        s.text(1281, 586 + 43 * st, 43, 43, '全部\n削除', TEXT[st], 12)
    # Slot marks: digits 0-9, then the automatic and the quick mark.
    for k, mark in enumerate([str(d) for d in range(10)] + ['A', 'Q']):
        s.text(824 + 36 * k, 541, 36, 31, mark, glyph(k), 24, antialias=False)
    # The small glyphs of dates and times.
    for d in range(10):
        s.text(970 + 12 * d, 574, 12, 11, str(d), small_glyph(d), 13, antialias=False)
    s.text(1090, 572, 9, 14, '/', small_glyph(10), 14, antialias=False)
    s.text(1098, 574, 7, 12, ':', small_glyph(11), 13, antialias=False)
    tabs(s, 824, 586, 9, 46, 56, PAGE_TAB_LABELS)
    band_rule(s, 412, 889, 1280)
    s.save()

    for name, title, english in (('save_cover', 'セーブ', 'SAVE'), ('load_cover', 'ロード', 'LOAD')):
        s = Sheet(name, 1280, 720)
        s.text(44, 40, 290, 56, title, '#F0F2F8', 40)
        s.text(44, 96, 290, 28, english, GOLD, 18)
        s.save()


# ---------------------------------------------------------------- configuration
def switches(s, on_x, off_x, w, h, size):
    for st in range(3):
        s.text(on_x, h * st, w, h, 'ON', ON[st], size)
        s.text(off_x, h * st, w, h, 'OFF', OFF[st], size)


def config():
    s = Sheet('config_p', 1280, 378)
    switches(s, 0, 38, 38, 30, 13)
    for st in range(3):
        s.grip(76, 28 * st, 19, 28, TEXT[st], across=False)
    # The effect-speed marks: a ring, lit when hovered, a dot when chosen.
    s.draw('circle 12,102 12,96', stroke=TEXT[0], width=2)
    s.draw('circle 12,126 12,120', stroke=TEXT[1], width=2)
    s.draw('circle 12,150 12,145', fill=TEXT[2])
    s.draw('line 101,316 282,316', stroke='rgb(64,80,110)', width=2)
    options = ['ウィンドウを消す', 'オート', '環境設定', '既読スキップ', 'ロード画面', 'セーブ画面']
    for i, label in enumerate(options):
        for st in range(3):
            s.text(95 + 246 * (i % 3), 152 * (i // 3) + 38 * st, 246, 38, label, TEXT[st], 16)
    tabs(s, 833, 0, 9, 46, 56)
    band_rule(s, 0, 330, 1280)
    s.save()

    s = Sheet('config_cover', 1280, 720)
    s.text(40, 34, 500, 60, '環境設定', '#F0F2F8', 36, 'left')
    rows = ['文字を一文字ずつ表示', '句読点で少し待つ', '既読スキップ', 'オート（自動で進む）',
            '選択肢の後もオートを続ける', '選択肢の後もスキップを続ける', '選択肢でオートセーブ',
            'ボタンの吹き出しヘルプ', 'ウィンドウを動かさない']
    for r, label in enumerate(rows):
        s.text(36, 141 + 33 * r, 260 if r in (0, 2, 3) else 470, 30, label, TEXT[0], 16, 'left')
    s.text(460, 462, 236, 50, 'ウィンドウの色と\n透明度（左に見本）', MUTED, 15, 'left')
    for i, label in enumerate(['赤', '緑', '青', '透明']):
        s.text(182, 539 + 30 * i, 36, 28, label, TEXT[0], 15, 'left')
    s.text(716, 182, 230, 28, '画面効果の速さ', TEXT[0], 16, 'left')
    for i, label in enumerate(['普通', '速い', '瞬時']):
        s.text(989 + 95 * i, 184, 62, 24, label, TEXT[0], 15, 'left')
    confirmations = ['セーブする時に確認', '上書きする時に確認', 'ロードする時に確認', '全部削除する時に確認',
                     'ゲーム終了時に確認', '削除する時に確認', 'タイトルに戻る時に確認', 'シーン選択に戻る時に確認',
                     '履歴から戻る時に確認']
    for i, label in enumerate(confirmations):
        s.text(712 + 266 * (i % 2), 258 + 40 * (i // 2), 200, 30, label, TEXT[0], 15, 'left')
    s.text(716, 478, 400, 28, '右クリックの動作', TEXT[0], 16, 'left')
    s.save()


def sound():
    s = Sheet('sound_p', 1280, 272)
    switches(s, 0, 38, 38, 30, 13)
    switches(s, 76, 132, 56, 46, 17)
    for d in range(10):
        s.text(188 + 34 * d, 0, 34, 31, str(d), glyph(d), 28, antialias=False)
        s.text(188 + 26 * d, 31, 26, 25, str(d), glyph(16 + d), 21, antialias=False)
    s.text(528, 0, 34, 31, '%', glyph(10), 24, antialias=False)
    s.text(448, 31, 26, 25, '%', glyph(26), 18, antialias=False)
    for st in range(3):
        s.grip(606, 36 * st, 25, 36, TEXT[st], across=False)
    tabs(s, 631, 0, 9, 46, 56)
    band_rule(s, 0, 224, 1280)
    s.save()

    s = Sheet('sound_cover', 1280, 720)
    s.text(40, 60, 500, 60, 'サウンド設定', '#F0F2F8', 36, 'left')
    for r, label in enumerate(['全体の音量', 'BGM', '効果音', '音声']):
        s.text(40, 175 + 97 * r, 170, 34, label, TEXT[0], 20, 'left')
    s.text(40, 578, 280, 46, 'クリックで音声を止める', TEXT[0], 16, 'left')
    names = ['アカネ', 'ソウタ', 'ヒナ', 'レン', 'ミオ', 'カイ']
    origins = [(543, 316), (543, 597), (802, 316), (802, 597), (1062, 316), (1062, 597)]
    for name, (x, y) in zip(names, origins):
        s.text(x - 69, y - 30, 100, 28, name, TEXT[0], 18, 'left')
    s.text(470, 244, 500, 30, 'キャラクターごとの音声', MUTED, 18, 'left')
    s.save()


# ---------------------------------------------------------------- the backlog
def backlog():
    s = Sheet('log_p', 1280, 642)
    for st in range(4):
        s.up(0, 57 * st, 81, 26, TEXT[st], 7)
        s.text(0, 57 * st + 22, 81, 30, '前ページ', TEXT[st], 14)
        s.down(81, 57 * st + 31, 81, 26, TEXT[st], 7)
        s.text(81, 57 * st + 4, 81, 30, '次ページ', TEXT[st], 14)
        s.grip(162, 88 * st, 28, 88, TEXT[st])
        s.up(222, 32 * st, 32, 32, TEXT[st], 6)
        s.down(254, 32 * st, 32, 32, TEXT[st], 6)
        s.text(286, 38 * st, 76, 38, 'ジャンプ', TEXT[st], 15)
        s.draw('polygon %d,%d %d,%d %d,%d' % (394 + 40, 102 * st + 22, 394 + 40, 102 * st + 52, 394 + 64,
                                              102 * st + 37), fill=TEXT[st])
        s.text(394, 102 * st + 58, 102, 30, '連続再生', TEXT[st], 16)
        # The voice button: a speaker.
        x, y = 996, 102 * st
        s.draw('polygon %d,%d %d,%d %d,%d %d,%d %d,%d %d,%d' % (x + 36, y + 30, x + 44, y + 30, x + 56, y + 20,
                                                              x + 56, y + 54, x + 44, y + 44, x + 36, y + 44),
               fill=TEXT[st])
        s.draw('arc %d,%d %d,%d -50,50' % (x + 52, y + 27, x + 68, y + 47), stroke=TEXT[st], width=2)
        s.text(996, y + 58, 102, 30, '音声', TEXT[st], 16)
    for st in range(3):
        s.frame(362 + 8, 32 * st + 8, 16, 16, TEXT[st], 2)
    s.frame(362 + 8, 96 + 8, 16, 16, TEXT[2], 2)
    s.tick(362 + 6, 96 + 6, TEXT[2])
    tabs(s, 494, -2, 10, 46, 56, PAGE_TAB_LABELS)
    band_rule(s, 0, 558, 1280)
    s.save()

    s = Sheet('log_cover', 1280, 720)
    s.text(16, 18, 110, 50, '履歴', '#F0F2F8', 32, 'left')
    s.save()


# ---------------------------------------------------------------- the extras
EXTRAS_TABS = ['ギャラリー', 'シーン回想', '音楽鑑賞']


def scene_replay():
    s = Sheet('scenemode_p', 1394, 920)
    for d in range(10):
        s.text(474 + 72 * d, 0, 72, 77, str(d), glyph(d), 64, antialias=False)
    s.text(1194, 0, 72, 77, '%', glyph(10), 56, antialias=False)
    s.text(474, 638 + 40, 312, 60, '？？？', MUTED, 36)
    s.text(474, 638 + 100, 312, 30, 'まだ見ていないシーン', MUTED, 16)
    for st in range(4):
        s.text(786, 104 + 42 * st, 80, 42, '1ページ', TEXT[st], 15)
        s.text(866, 104 + 42 * st, 80, 42, '2ページ', TEXT[st], 15)
        s.text(1186, 104 + 56 * st, 80, 56, '▲ 前へ', TEXT[st], 16)
        s.text(1266, 104 + 56 * st, 80, 56, '▼ 次へ', TEXT[st], 16)
        s.text(1346, 104 + 48 * st, 48, 48, '戻る', TEXT[st], 15)
        for c, label in enumerate(EXTRAS_TABS):
            s.text(158 * c, 129 * st, 158, 129, label, TEXT[st], 22)
    s.save()

    s = Sheet('scenemode_bg', 1280, 720)
    s.text(180, 100, 500, 60, 'シーン回想', '#F0F2F8', 36, 'left')
    s.text(700, 110, 140, 50, '回想率', MUTED, 22, 'right')
    s.save()


TRACK_LABELS = ['トラック %02d' % (t + 1) for t in range(30)]


def music_room():
    s = Sheet('musicmode_p', 985, 920)
    for st in range(4):
        for c, label in enumerate(EXTRAS_TABS[:2]):
            s.text(158 * c, 129 * st, 158, 129, label, TEXT[st], 22)
        s.up(619, 56 * st, 80, 56, TEXT[st], 10)
        s.down(699, 56 * st, 80, 56, TEXT[st], 10)
        s.text(779, 48 * st, 48, 48, '戻る', TEXT[st], 15)
        s.grip(827, 54 * st, 76, 54, TEXT[st])
        s.grip(274, 516 + 36 * st, 25, 36, TEXT[st], across=False)
    s.text(316, 258, 158, 129, EXTRAS_TABS[2], TEXT[2], 22)
    s.save()

    s = Sheet('musicmode_list', 1624, 3360)
    for t in range(30):
        x, y0 = (t % 2) * 812, 4 * (t // 2) * 56
        for r in range(4):
            y = y0 + 56 * r
            s.text(x + 24, y, 40, 56, '%02d' % (t + 1), TEXT[r], 22, 'left')
            s.text(x + 84, y, 400, 56, TRACK_LABELS[t] if r < 3 else '？？？？', TEXT[r], 22, 'left')
            if r == 2:
                s.text(x + 600, y, 188, 56, '♪ 再生中', TEXT[r], 18, 'right')
    s.save()

    s = Sheet('musicmode_bg', 1280, 720)
    s.text(230, 110, 500, 60, '音楽鑑賞', '#F0F2F8', 36, 'left')
    s.text(600, 558, 160, 35, 'BGMの音量', TEXT[0], 18, 'right')
    s.save()


MAKERS = {'title': title, 'dialog': dialog, 'save': save, 'config': config, 'sound': sound,
          'backlog': backlog, 'scene': scene_replay, 'music': music_room}

if __name__ == '__main__':
    os.makedirs(os.path.join(HERE, 'labels'), exist_ok=True)
    for key in sys.argv[1:] or MAKERS:
        MAKERS[key]()
