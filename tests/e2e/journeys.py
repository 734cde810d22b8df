#!/usr/bin/python3
"""End-to-end journeys: the built program started as a person starts it (its own main(), a fresh
data folder), on a virtual display with a window manager, driven through the accessibility bus.

    journeys.py JOURNEY --program build/app/velmora --data tests/data [--shots DIR]

Each run is one journey in its own X server and session bus, so journeys run side by side.
"""
import argparse
import atexit
import os
import re
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import uidriver as ui  # noqa: E402

TITLE = re.compile('^Velmora')
SCREEN = os.environ.get('VELMORA_E2E_SCREEN', '1366x768x24')
WM = None  # the window manager of this process's display


class SilentService:
    """A web service that takes each request and never answers: only the client's time-out ends
    a request to it. Records the request lines."""

    def __init__(self):
        self.lines = []
        self.sock = socket.socket()
        self.sock.bind(('127.0.0.1', 0))
        self.sock.listen(8)
        self.port = self.sock.getsockname()[1]
        self.held = []
        threading.Thread(target=self._serve, daemon=True).start()

    def _serve(self):
        while True:
            try:
                conn, _ = self.sock.accept()
            except OSError:
                return
            self.held.append(conn)
            conn.settimeout(5)
            try:
                data = b''
                while b'\r\n' not in data:
                    chunk = conn.recv(4096)
                    if not chunk:
                        break
                    data += chunk
                self.lines.append(data.split(b'\r\n')[0].decode('latin-1'))
            except OSError:
                pass


def wm_ready():
    try:
        return ui._xdotool('get_num_desktops') not in ('', '0')
    except ui.UIError:
        return False


class Run:
    def __init__(self, args, extra=(), settings=None):
        self.args = args
        self.home = tempfile.mkdtemp(prefix='velmora-e2e-')
        self.data = os.path.join(self.home, 'data')
        os.mkdir(self.data)
        self.service = SilentService()
        values = {
            ('Else', 'WXtip'): '1',  # no notice window over the main window
            ('User', 'ALogin'): '0',
            ('System', 'VCheck'): '0',
            ('Web', 'ApiBase'): 'http://127.0.0.1:%d/index.php?s=/api/qelvo/' % self.service.port,
        }
        values.update(settings or {})
        sections = {}
        for (section, key), value in values.items():
            sections.setdefault(section, []).append('%s=%s' % (key, value))
        text = ''.join('[%s]\r\n%s\r\n' % (s, '\r\n'.join(lines)) for s, lines in sections.items())
        with open(os.path.join(self.data, 'qelvo.cgj'), 'wb') as f:
            f.write(text.encode('gb18030'))
        session = ui.start_session(screen=SCREEN)
        global WM
        if WM is None:
            WM = subprocess.Popen(['openbox', '--sm-disable'], env=dict(os.environ, **session.env),
                                  stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                  stderr=subprocess.DEVNULL, start_new_session=True)
            # A window mapped while the window manager is still taking over the display can be
            # left unmapped: start the program once the manager has announced its desktops.
            ui.wait_for(wm_ready, 20, what='the window manager')
        # Every start registers the project type in the user's folders: a home of its own.
        home = {'HOME': self.home, 'XDG_DATA_HOME': os.path.join(self.home, 'share'),
                'XDG_CONFIG_HOME': os.path.join(self.home, 'config'),
                'XDG_CACHE_HOME': os.path.join(self.home, 'cache')}
        self.app = ui.start_app([args.program, '--data-dir', self.data] + list(extra), env=home, timeout=60)
        self.main = ui.find('frame', TITLE, timeout=30)
        ui.wait_for(lambda: ui.is_showing(self.main), 30, what='main window shown')

    def shot(self, name):
        if not self.args.shots:
            return
        os.makedirs(self.args.shots, exist_ok=True)
        path = os.path.join(self.args.shots, '%s-%s.xwd' % (name, SCREEN.split('x2')[0]))
        env = dict(os.environ, **ui._session.env)
        subprocess.run(['xwd', '-root', '-silent', '-out', path], env=env, timeout=30, check=False)

    def activate_main(self):
        def ids():
            try:
                return ui._xdotool('search', '--onlyvisible', '--pid', self.app.pid, '--name', '^Velmora').split()
            except ui.UIError:  # not mapped yet
                return None
        window = ui.wait_for(ids, 20, what='the main window on the display')[0]
        ui._xdotool('windowactivate', '--sync', window)
        return window

    def wait_exit(self, timeout):
        start = time.monotonic()
        try:
            code = self.app.proc.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            raise ui.UIError('the program still runs after %.1f s' % timeout)
        return code, time.monotonic() - start

    def close(self):
        # The session stays for the next run of this journey: the accessibility library binds
        # itself to the first bus it meets.
        if self.app.proc.poll() is None:
            ui.stop_app(self.app)
        elif self.app in ui._App.instances:
            ui._App.instances.remove(self.app)
        shutil.rmtree(self.home, ignore_errors=True)


def end_session():
    if WM is not None and WM.poll() is None:
        WM.terminate()
        WM.wait(5)
    ui.shutdown()


def find_window(name):
    """A top-level window of the program by its title (a plain window is a 'filler' to AT-SPI)."""
    def top():
        hits = [w for w in ui._root(None) if w is not None and
                (name.search(w.name) if isinstance(name, re.Pattern) else w.name == name)]
        return [w for w in hits if ui.is_showing(w)]
    return ui.wait_for(top, 15, what='window %s' % name)[0]


def candidates(run):
    return ui.items(ui.find('list', '候选列表', root=run.main))


def wait_for_candidates(run, expected):
    try:
        ui.wait_for(lambda: candidates(run) == expected, 20, what='candidates %s' % expected)
    except ui.UIError as e:
        raise ui.UIError('%s; the list holds %s' % (e, candidates(run)))


def dismiss_box(expect):
    """Closes the message box that says `expect` (a part of its text)."""
    box = ui.wait_for(lambda: [d for d in ui.dialogs() if expect in ui.dialog_text(d)], 15,
                      what='box saying ' + expect)[0]
    ui.click(ui.find('push button', re.compile('确定|OK'), root=box))
    ui.wait_for(lambda: not [d for d in ui.dialogs() if expect in ui.dialog_text(d)], 10,
                what='box closed')


def file_dialog(title):
    return ui.wait_for(lambda: [d for d in ui.dialogs() if d.name == title], 15, what='dialog ' + title)[0]


def answer_file_dialog(dialog, path=None):
    """Types the path (or keeps the suggested name) into the dialog's file name field and accepts."""
    def name_field():
        fields = [t for t in ui.find_all('text', root=dialog) if ui.is_showing(t)
                  and 'editable' in str(ui.states(t)).lower()]
        focused = [t for t in fields if t.getState().contains(ui.pyatspi.STATE_FOCUSED)]
        return (focused or fields)[0] if fields else None
    field = ui.wait_for(name_field, 10, what='file name field')
    if path is not None:
        ui.type_into(field, path)
    ui.focus(field)
    ui.press_key('Return', focus_window=False)


# --------------------------------------------------------------------------- journeys
def close_box(args):
    run = Run(args)
    try:
        run.shot('main-window')
        run.activate_main()
        ui._xdotool('key', 'alt+F4')  # the window manager's close, as the close box sends it
        code, took = run.wait_exit(12)
        assert code == 0, 'exit code %s' % code
        # The usage ping went once; the silent service makes only its 4 s time-out end it.
        assert [l for l in run.service.lines if 'stat/compname/' in l], run.service.lines
        assert len(run.service.lines) == 1, run.service.lines
        assert took < 8, 'ended after %.1f s' % took
    finally:
        run.close()


def exit_menu(args):
    run = Run(args)
    try:
        run.activate_main()
        ui._xdotool('key', 'ctrl+e')
        code, took = run.wait_exit(5)
        assert code == 0, 'exit code %s' % code
        assert took < 3, 'ended after %.1f s' % took
        assert run.service.lines == [], run.service.lines  # 退出 sends no ping
    finally:
        run.close()


def terminate(args):
    run = Run(args)
    try:
        run.app.proc.send_signal(signal.SIGTERM)
        code, took = run.wait_exit(5)
        assert code == 0, 'exit code %s' % code
        assert not [f for f in os.listdir(run.data) if '.tmp' in f or f.endswith('~')]
    finally:
        run.close()


def older_project_text():
    f = [''] * 45
    f[0] = '旧工程'
    f[2] = '高级>>'
    f[3], f[4], f[5], f[6] = 'False', 'True', 'False', 'False'
    f[7], f[8] = '1', '0'
    f[9], f[10] = 'True', 'False'
    f[13], f[14] = '5', '2'
    f[21], f[22] = '1', '9'
    for i in range(23, 28):
        f[i] = 'True' if i == 24 else 'False'
    f[31] = '甲\\乙\\丙\\'
    f[32] = '丁\\'
    f[40] = '0'
    return ','.join(f)


def current_project_text():
    keys = [('prjname', '年会'), ('mode', 'name'), ('protect', '0'), ('autohide', '0'), ('autodelete', '0'),
            ('t2', 'False'), ('t3', 'False'), ('c1', 'True'), ('c2', 'False'), ('houxuan', '子\\丑\\寅\\'),
            ('speed', '10')]
    return '[PRJinformation]\r\n' + ''.join('%s=%s\r\n' % kv for kv in keys)


def command_line(args):
    folder = tempfile.mkdtemp(prefix='velmora-prj-')
    atexit.register(shutil.rmtree, folder, True)
    for name, text, expected in (('旧 工程.vmprj', older_project_text(), ['甲', '乙', '丙']),
                                 ('年会.vmprj', current_project_text(), ['子', '丑', '寅'])):
        path = os.path.join(folder, name)
        with open(path, 'wb') as f:
            f.write(text.encode('gb18030'))
        run = Run(args, extra=[path])
        try:
            wait_for_candidates(run, expected)
            if name.startswith('旧'):  # read at its commas, not by keys it lacks (a warning each)
                assert not ui.dialogs(), 'a box came up: %s' % [ui.dialog_text(d) for d in ui.dialogs()]
        finally:
            run.close()


def import_names(args):
    run = Run(args)
    try:
        ui.click('导入姓名', root=run.main)
        window = find_window('导入姓名')
        ui.click('导入姓名文件', root=window)
        answer_file_dialog(file_dialog('导入姓名文件'), os.path.join(args.data, 'names-utf8.txt'))
        item = ui.find('list item', 'names-utf8.txt', root=window, timeout=15)
        ui.click(item)
        ui.wait_for(lambda: ui.items(ui.find('list', '姓名名单:', root=window)), 15, what='names read')
        run.shot('import-names')
        ui.click('导入已读取的姓名', root=window)
        # Shuffled on import ("导入姓名时打乱顺序" is on by default); lines of only a tab or a full-width space are no names.
        ui.wait_for(lambda: sorted(candidates(run)) == sorted(['张三', '李四', ' 王五 ', '赵六']),
                    20, what='names imported')
    finally:
        run.close()


def import_bank(args):
    run = Run(args)
    try:
        ui.click(ui.find('radio button', '抽题目', root=run.main))
        ui.click('导入题目', root=run.main)
        window = find_window('导入题目')
        ui.click('导入题目文件', root=window)
        answer_file_dialog(file_dialog('导入题目文件'), os.path.join(args.data, 'bank.doc'))
        dismiss_box('导入题目文件成功!')
        ui.click(ui.find('list item', 'bank.doc', root=window, timeout=15))
        ui.wait_for(lambda: ui.items(ui.find('list', '题目列表:', root=window)) == ['1', '2', '3', '4'], 15,
                    what='questions read')
        ui.click('导入已读取的题目', root=window)
        wait_for_candidates(run, ['1', '2', '3', '4'])
    finally:
        run.close()


def save_and_open(args):
    run = Run(args)
    try:
        ui.click(ui.find(('menu item', 'menu'), re.compile('^工程设置'), root=run.main))
        window = find_window('工程设置')
        ui.type_into(ui.find('text', pred=lambda a: True, root=window), '年会')
        ui.click('生成工程文件', root=window)
        dialog = file_dialog('请选择工程文件的路径和名称')
        run.shot('save-project-dialog')
        answer_file_dialog(dialog)  # the suggested name as it stands
        saved = os.path.join(run.data, '年会.vmprj')
        dismiss_box('生成工程文件成功(' + saved)
        assert os.path.exists(saved), os.listdir(run.data)
        ui.click('读取工程文件', root=window)
        dialog = ui.wait_for(lambda: [d for d in ui.dialogs() if d.getRoleName() == 'file chooser'
                                      or ui.find_all(name='年会.vmprj', root=d)], 15, what='open dialog')[0]
        ui.wait_for(lambda: ui.find_all(name='年会.vmprj', root=dialog), 15, what='the saved project listed')
        run.shot('open-project-dialog')
        answer_file_dialog(dialog, saved)
        dismiss_box('读取工程文件成功')
    finally:
        run.close()


JOURNEYS = {f.__name__: f for f in (close_box, exit_menu, terminate, command_line, import_names, import_bank,
                                    save_and_open)}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('journey', choices=sorted(JOURNEYS))
    parser.add_argument('--program', required=True)
    parser.add_argument('--data', required=True)
    parser.add_argument('--shots', help='a folder for screenshots (xwd from x11-apps)')
    args = parser.parse_args()
    try:
        JOURNEYS[args.journey](args)
    finally:
        end_session()
    print('PASS', args.journey)


if __name__ == '__main__':
    main()
