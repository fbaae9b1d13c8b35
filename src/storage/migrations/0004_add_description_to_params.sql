-- Add description column to request_params
ALTER TABLE request_params ADD COLUMN description TEXT;
