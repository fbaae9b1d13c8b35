-- Sends kept for the History panel: the request as sent, secrets masked, and what came back
CREATE TABLE IF NOT EXISTS history (
  id TEXT PRIMARY KEY,
  project_id TEXT NOT NULL,
  request_id TEXT, -- the request it was sent from; kept when that request is deleted
  sent_at INTEGER NOT NULL, -- milliseconds since the Unix epoch
  method TEXT NOT NULL,
  url TEXT NOT NULL,
  request_headers TEXT NOT NULL DEFAULT '[]', -- [[name, value], ...] as sent
  body_kind TEXT NOT NULL DEFAULT 'none', -- 'none', 'text', 'file', 'multipart'
  request_body TEXT, -- the text, the file's path, or the parts as JSON
  source TEXT NOT NULL DEFAULT '{}', -- the editor's fields, for restoring
  status INTEGER, -- NULL when no response came
  status_text TEXT,
  error TEXT, -- why no response came
  time_ms INTEGER,
  header_bytes INTEGER,
  body_bytes INTEGER, -- the whole body as received
  response_headers TEXT NOT NULL DEFAULT '[]',
  response_body TEXT,
  body_truncated INTEGER NOT NULL DEFAULT 0, -- 1 when the body was cut at the limit
  FOREIGN KEY(project_id) REFERENCES projects(uid) ON DELETE CASCADE
);

CREATE INDEX IF NOT EXISTS history_by_project ON history(project_id, sent_at DESC);
CREATE INDEX IF NOT EXISTS history_by_request ON history(request_id, sent_at);
CREATE INDEX IF NOT EXISTS history_by_time ON history(sent_at);
