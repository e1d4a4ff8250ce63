#!/usr/bin/python3
"""A logind of the test's own on a private bus, for xss-lock.

    mock_logind.py serve DIR   starts a bus and the mock, writes the bus's
                               address to DIR/bus, and runs until SIGTERM,
                               when it ends both
    mock_logind.py sleep ADDRESS        announces that the machine goes to sleep
    mock_logind.py inhibitors ADDRESS   prints how many sleep locks are held
"""
import os
import signal
import subprocess
import sys

import dbus
import dbusmock

MANAGER = 'org.freedesktop.login1.Manager'
SESSION = 'c1'


def manager(address):
    bus = dbus.bus.BusConnection(address)
    return bus.get_object('org.freedesktop.login1', '/org/freedesktop/login1')


def serve(directory):
    daemon = subprocess.Popen(['dbus-daemon', '--session', '--nofork', '--print-address=1'],
                              stdout=subprocess.PIPE, text=True)
    address = daemon.stdout.readline().strip()
    os.environ['DBUS_SYSTEM_BUS_ADDRESS'] = address
    mock, _ = dbusmock.DBusTestCase.spawn_server_template('logind', {}, subprocess.DEVNULL)

    def end(*_):
        mock.terminate()
        mock.wait()
        daemon.terminate()
        daemon.wait()
        sys.exit(0)

    signal.signal(signal.SIGTERM, end)
    logind = manager(address)
    logind.AddSession(SESSION, 'seat0', dbus.UInt32(os.getuid()), 'tester', True,
                      dbus_interface=dbusmock.MOCK_IFACE)
    # xss-lock asks which session it runs in; here it is always the one.
    logind.AddMethod(MANAGER, 'GetSessionByPID', 'u', 'o',
                     f'ret = "/org/freedesktop/login1/session/{SESSION}"', dbus_interface=dbusmock.MOCK_IFACE)
    with open(os.path.join(directory, 'bus.new'), 'w') as out:
        out.write(address + '\n')
    os.rename(os.path.join(directory, 'bus.new'), os.path.join(directory, 'bus'))
    while True:
        signal.pause()


def main():
    command, argument = sys.argv[1], sys.argv[2]
    if command == 'serve':
        serve(argument)
    elif command == 'sleep':
        manager(argument).EmitSignal(MANAGER, 'PrepareForSleep', 'b', [True],
                                     dbus_interface=dbusmock.MOCK_IFACE)
    elif command == 'inhibitors':
        print(len(manager(argument).ListInhibitors(dbus_interface=MANAGER)))


main()
