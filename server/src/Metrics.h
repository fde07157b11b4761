#pragma once
// The instance's figures in Prometheus' text exposition format (served by MetricsServer).

#include <string>

namespace vantrel::server {

class GameDataSource;
class RequestHandler;
class Store;
class WsServer;

std::string renderMetrics(const WsServer& server, const RequestHandler& handler, const Store& store,
                          GameDataSource& gameData);

// A label value with its backslashes, quotes and line ends escaped.
std::string metricLabel(const std::string& value);

}  // namespace vantrel::server
