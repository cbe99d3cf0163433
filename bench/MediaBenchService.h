#pragma once

#include <QProcess>
#include <QString>

// The local service (eklv-fake-service) as a child process of a benchmark, so that its serving is not
// counted in the benchmark's CPU time: HTTP on 127.0.0.1, an ephemeral port.
namespace MediaBenchService {
// Starts it on the scenario and media folder; its base URL ("http://127.0.0.1:<port>/"), empty with
// *error set when it did not start.
QString start(QProcess& service, const QString& program, const QString& scenario, const QString& media,
              QString* error);
void stop(QProcess& service);
} // namespace MediaBenchService
