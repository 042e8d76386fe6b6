// The argument vector the browser application is created with: the program's
// arguments behind "--webEngineArgs", then the engine flags the settings ask
// for. Remote debugging passes only when switched on and listens on loopback
// only. Pure, apart from the environment helper.
#pragma once

#include <QByteArray>
#include <QList>

class ShellSettings;

// May switch software rendering on in `settings` ("--software-rendering").
QList<QByteArray> engineArguments(QList<QByteArray> const& given, ShellSettings& settings);

// The engine also reads its remote-debugging address from the environment:
// dropped when remote debugging is off, bound to 127.0.0.1 when on.
void secureRemoteDebuggingEnvironment(bool remoteDebugging);
