#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Writes ui_texts.js, the module the page's modules import kForms from (as
'memtrel-forms'): the titles, the fixed labels (label_*, and the labels a
control id names), the words beside controls (control id -> text, the
mnemonic's & taken out: a label's buddy, or the label left of a control in
its grid row), the buttons', check boxes' and radio buttons' captions and
the group boxes' titles and the names given to screen readers (a control's
accessibleName, by control id) of the desktop's forms the page shows, read from
resources/*.ui, so the page shows the desktop's own words and never a second
copy of them.

    python3 web/ui_texts.py resources OUT.js Form...
"""
import json
import sys
import xml.etree.ElementTree as ET
from pathlib import Path


def without_mnemonic(text):
    return text.replace('&&', '\0').replace('&', '').replace('\0', '&')


def form_texts(path):
    form = ET.parse(path).getroot().find('widget')
    title = form.find("property[@name='windowTitle']/string")
    labels, buddies, groups, buttons, texts, names = {}, {}, {}, {}, {}, {}
    for widget in form.iter('widget'):
        name = widget.get('name', '')
        kind = widget.get('class')
        text = widget.find("property[@name='text']/string")
        buddy = widget.find("property[@name='buddy']/cstring")
        if kind == 'QLabel' and text is not None:
            if name.startswith('label_') or name[1:].isdigit():
                labels[name] = text.text or ''
            if buddy is not None and buddy.text.startswith('c'):
                buddies[buddy.text[1:]] = without_mnemonic(text.text or '')
        if kind == 'QPushButton' and name[1:].isdigit() and text is not None:
            buttons[name[1:]] = without_mnemonic(text.text or '')
        if kind in ('QCheckBox', 'QRadioButton') and name[1:].isdigit() and text is not None:
            texts[name[1:]] = without_mnemonic(text.text or '')
        spoken = widget.find("property[@name='accessibleName']/string")
        if name[1:].isdigit() and spoken is not None and spoken.text:
            names[name[1:]] = spoken.text
        group_title = widget.find("property[@name='title']/string")
        if (kind == 'QGroupBox' and (name.startswith('group_') or name[1:].isdigit())
                and group_title is not None):
            groups[name] = group_title.text or ''
    # A label with no buddy names the control right of it in its grid row.
    for grid in form.iter('layout'):
        if grid.get('class') != 'QGridLayout':
            continue
        cells = {}
        for item in grid.findall('item'):
            widget = item.find('widget')
            if widget is not None and item.get('row') is not None:
                cells[(int(item.get('row')), int(item.get('column', 0)))] = widget
        for (row, column), widget in cells.items():
            right = cells.get((row, column + 1))
            text = widget.find("property[@name='text']/string")
            if (widget.get('class') == 'QLabel' and widget.get('name', '').startswith('label_')
                    and widget.find("property[@name='buddy']") is None and text is not None
                    and right is not None and right.get('name', '')[1:].isdigit()):
                buddies.setdefault(right.get('name')[1:], without_mnemonic(text.text or ''))
    return {'title': title.text if title is not None else '', 'labels': labels,
            'buddies': buddies, 'groups': groups, 'buttons': buttons, 'texts': texts,
            'names': names}


def main():
    folder, out, names = Path(sys.argv[1]), Path(sys.argv[2]), sys.argv[3:]
    forms = {name: form_texts(folder / f'{name}.ui') for name in names}
    out.write_text('// Generated from the desktop\'s forms by web/ui_texts.py.\n'
                   f'export const kForms = {json.dumps(forms, ensure_ascii=False)};\n',
                   encoding='utf-8')


if __name__ == '__main__':
    main()
