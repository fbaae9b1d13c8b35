-- Workspace state kept between runs: open tabs and the tab on show
CREATE TABLE IF NOT EXISTS ui_state (
  key TEXT PRIMARY KEY,
  value TEXT NOT NULL,
  updated_at DATETIME DEFAULT CURRENT_TIMESTAMP
);

-- Per project: the selected request, the chosen environment and the open folders
CREATE TABLE IF NOT EXISTS project_state (
  project_id TEXT PRIMARY KEY,
  active_request_id TEXT,
  environment_id TEXT,
  open_folders TEXT NOT NULL DEFAULT '[]',
  FOREIGN KEY(project_id) REFERENCES projects(uid) ON DELETE CASCADE
);

-- Unsaved edits of a request, kept until saved or discarded
CREATE TABLE IF NOT EXISTS request_drafts (
  request_id TEXT PRIMARY KEY,
  project_id TEXT NOT NULL,
  data TEXT NOT NULL,
  updated_at DATETIME DEFAULT CURRENT_TIMESTAMP,
  FOREIGN KEY(request_id) REFERENCES requests(id) ON DELETE CASCADE,
  FOREIGN KEY(project_id) REFERENCES projects(uid) ON DELETE CASCADE
);
