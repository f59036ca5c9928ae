-- Joins of wide rows and of many tables: under a small memory limit they
-- spill, repartition and join by blocks. join_memory.py runs them (and the
-- other joins of the corpus) under memory limits from 1 MB up and every
-- join algorithm, over larger wide2 and cross5 collections.

-- @name: join_memory_wide_equal
SELECT COUNT(*), MAX(a.w), MAX(b.w) FROM wide2 a JOIN wide2 b ON a.k = b.k;

-- @name: join_memory_wide_no_key
SELECT COUNT(*), MAX(a.w), MAX(b.w) FROM wide2 a JOIN wide2 b ON a.k - b.k = 0;

-- @name: join_memory_wide_left_no_key
SELECT COUNT(*), MAX(a.w), MAX(b.w) FROM wide2 a LEFT JOIN wide2 b ON a.k - b.k = 0;

-- @name: join_memory_wide_few_rows
SELECT COUNT(*), SUM(a._id), MAX(b.w) FROM wide2 a JOIN wide2 b ON a.k = b.k WHERE a._id < 70 AND b._id < 60;

-- @name: join_memory_wide_rows
SELECT a._id, b._id, b.w FROM wide2 a JOIN wide2 b ON a.k = b.k AND a._id <= b._id WHERE a._id < 90;

-- @name: join_memory_wide_right_outer
SELECT COUNT(*), COUNT(a._id), SUM(b._id), MAX(a.w) FROM wide2 a RIGHT OUTER JOIN wide2 b ON a.k = b.k AND a._id > b._id + 3;

-- @name: join_memory_wide_full_outer
SELECT COUNT(*), COUNT(a._id), COUNT(b._id), MAX(b.w) FROM wide2 a FULL OUTER JOIN wide2 b ON a.k = b.k AND a._id < b._id;

-- @name: join_memory_cross_five
SELECT COUNT(*) FROM cross5 a, cross5 b, cross5 c, cross5 d, cross5 e;

-- @name: join_memory_cross_four_sum
SELECT COUNT(*), SUM(a.n * d.n) FROM cross5 a, cross5 b, cross5 c, cross5 d WHERE b.n <> c.n;
