-- UNPIVOT: one row per source row and listed column, EXCLUDE NULLS (the
-- default) dropping the NULL values, INCLUDE NULLS keeping them; the labels
-- are the column names or the aliases given.

-- @name: unpivot_exclude_nulls
-- @departure: SQLite has no UNPIVOT
-- @sqlite: SELECT _id, 'status' AS field, status AS val FROM orders WHERE _id <= 20 AND status IS NOT NULL UNION ALL SELECT _id, 'coupon', coupon FROM orders WHERE _id <= 20 AND coupon IS NOT NULL
SELECT _id, field, val FROM orders UNPIVOT (val FOR field IN (status, coupon)) AS u WHERE _id <= 20;

-- @name: unpivot_include_nulls_with_labels
-- @departure: SQLite has no UNPIVOT
-- @sqlite: SELECT _id, 's' AS field, status AS val FROM orders WHERE _id <= 20 UNION ALL SELECT _id, 'c', coupon FROM orders WHERE _id <= 20
SELECT _id, field, val FROM orders UNPIVOT INCLUDE NULLS (val FOR field IN (status AS 's', coupon AS 'c')) AS u WHERE _id <= 20;

-- @name: unpivot_counted_per_label
-- @departure: SQLite has no UNPIVOT
-- @sqlite: SELECT field, COUNT(*) AS n FROM (SELECT 'status' AS field FROM orders WHERE status IS NOT NULL UNION ALL SELECT 'shipping_method' FROM orders WHERE shipping_method IS NOT NULL) GROUP BY field
SELECT field, COUNT(*) AS n FROM orders UNPIVOT (val FOR field IN (status, shipping_method)) AS u GROUP BY field;

-- @name: unpivot_ordered
-- @departure: SQLite has no UNPIVOT
-- @sqlite: SELECT _id, field, val FROM (SELECT _id, 'status' AS field, status AS val FROM orders WHERE _id <= 8 UNION ALL SELECT _id, 'shipping_method', shipping_method FROM orders WHERE _id <= 8) ORDER BY val, _id, field
SELECT _id, field, val FROM orders UNPIVOT (val FOR field IN (status, shipping_method)) AS u WHERE _id <= 8 ORDER BY val, _id, field;

-- @name: unpivot_of_a_derived_table
-- @departure: SQLite has no UNPIVOT
-- @sqlite: SELECT _id, 'status' AS field, status AS val FROM orders WHERE _id <= 6 AND status IS NOT NULL UNION ALL SELECT _id, 'shipping_method', shipping_method FROM orders WHERE _id <= 6 AND shipping_method IS NOT NULL
SELECT _id, field, val FROM (SELECT _id, status, shipping_method FROM orders WHERE _id <= 6) AS d UNPIVOT (val FOR field IN (status, shipping_method)) AS u;

-- @name: unpivot_of_a_derived_table_of_expressions
-- @departure: SQLite has no UNPIVOT
-- @sqlite: SELECT _id, 'up' AS field, UPPER(status) AS val FROM orders WHERE _id <= 6 AND status IS NOT NULL UNION ALL SELECT _id, 'low', LOWER(status) FROM orders WHERE _id <= 6 AND status IS NOT NULL
SELECT _id, field, val FROM (SELECT _id, UPPER(status) AS up, LOWER(status) AS low FROM orders WHERE _id <= 6) AS d UNPIVOT (val FOR field IN (up, low)) AS u;
