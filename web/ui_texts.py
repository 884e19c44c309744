#!/usr/bin/env python3
"""Writes ui_texts.js: the titles and the fixed labels (label_*) of the
desktop's forms the page shows, read from resources/*.ui, so the page shows
the desktop's own words and never a second copy of them.

    python3 web/ui_texts.py resources OUT.js Form...
"""
import json
import sys
import xml.etree.ElementTree as ET
from pathlib import Path


def form_texts(path):
    form = ET.parse(path).getroot().find('widget')
    title = form.find("property[@name='windowTitle']/string")
    labels = {}
    for label in form.iter('widget'):
        name = label.get('name', '')
        text = label.find("property[@name='text']/string")
        if label.get('class') == 'QLabel' and name.startswith('label_') and text is not None:
            labels[name] = text.text or ''
    return {'title': title.text if title is not None else '', 'labels': labels}


def main():
    folder, out, names = Path(sys.argv[1]), Path(sys.argv[2]), sys.argv[3:]
    forms = {name: form_texts(folder / f'{name}.ui') for name in names}
    out.write_text('// Generated from the desktop\'s forms by web/ui_texts.py.\n'
                   f'export const kForms = {json.dumps(forms, ensure_ascii=False)};\n',
                   encoding='utf-8')


if __name__ == '__main__':
    main()
