-- Per-request options; NULL in a column means the stored default setting applies
CREATE TABLE IF NOT EXISTS request_options (
  request_id TEXT PRIMARY KEY,
  timeout_ms INTEGER, -- 0 means no limit
  follow_redirects INTEGER, -- 0 or 1
  max_redirects INTEGER,
  verify_tls INTEGER, -- 0 or 1
  FOREIGN KEY(request_id) REFERENCES requests(id) ON DELETE CASCADE
);
